#include "gui/common/prompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace proseloom {
namespace {

Prompter* g_prompter = nullptr;

QtPrompter& DefaultPrompter() {
    static QtPrompter prompter;
    return prompter;
}

}  // namespace

void QtPrompter::Inform(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void QtPrompter::Warn(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

bool QtPrompter::AskOkCancel(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

bool QtPrompter::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

Answer QtPrompter::AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) {
    auto button = QMessageBox::question(parent, title, text,
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                        QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

QStringList QtPrompter::ChooseOpenFiles(QWidget* parent, const QString& title,
                                        const QString& filter, const QString& folder) {
    return QFileDialog::getOpenFileNames(parent, title, folder, QtFileFilter(filter));
}

QString QtPrompter::ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& folder) {
    return QFileDialog::getOpenFileName(parent, title, folder, QtFileFilter(filter));
}

QString QtPrompter::ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& startPath) {
    return QFileDialog::getSaveFileName(parent, title, startPath, QtFileFilter(filter));
}

QString QtPrompter::ChooseFolder(QWidget* parent, const QString& title,
                                 const QString& initialFolder, bool includeFiles) {
    // Qt's own dialog keeps an editable path line and, when asked, lists files as well.
    QFileDialog dialog(parent, title, initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

Prompter& CurrentPrompter() { return g_prompter ? *g_prompter : DefaultPrompter(); }

void SetPrompter(Prompter* prompter) { g_prompter = prompter; }

QString QtFileFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + u" (" + patterns + u')';
    }
    return filters.join(u";;");
}

}  // namespace proseloom
