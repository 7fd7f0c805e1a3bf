/*
 * Implements the Qt-backed prompter and the global switch that lets tests put another one in its
 * place. Callers reach every dialog through CurrentPrompter, which returns the installed prompter
 * or a QtPrompter built on first use. Message boxes map Qt's standard buttons to a bool or an
 * Answer. File choosers convert the pipe-style filter with QtFileFilter. The folder chooser builds
 * its own QFileDialog so it can pick the native or the Qt dialog and fit its columns after
 * showing.
 */
#include "gui/common/prompter.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace proseloom {
namespace {

// Set by SetPrompter and not owned here; when null, the default QtPrompter is used.
Prompter* g_prompter = nullptr;

QtPrompter& DefaultPrompter() {
    // Built on first use and kept until the program exits.
    static QtPrompter prompter;
    return prompter;
}

// Qt's dialog sizes its detail columns before it has listed anything, which cut the date in the
// middle: each column follows its widest shown text (the name column takes what is left).
void FitFolderColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;  // the desktop's dialog
    QHeaderView* header = view->header();
    // Otherwise the last column would take the spare width; here the name column takes it instead.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Only ever enlarges: a dialog already larger than 760 by 440 keeps its size.
    dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 440));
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
    // Yes is the default button. Cancel, closing the box and any other result all map to
    // Answer::Cancel.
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
    // The desktop's own folder dialog where the platform has one; Qt's lists files as well when
    // asked, and is the one used where the desktop offers none.
    QFileDialog dialog(parent, title, initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog, includeFiles);
    dialog.setOption(QFileDialog::ShowDirsOnly, !includeFiles);
    // The zero-delay timer fires only after exec() has started the dialog's event loop, so the fit
    // runs on the visible dialog. Using the dialog as the timer's context ties the timer to the
    // dialog's lifetime.
    QTimer::singleShot(0, &dialog, [&dialog] { FitFolderColumns(dialog); });  // once shown
    // Cancel, or an accepted dialog with no selection, gives empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

Prompter& CurrentPrompter() { return g_prompter ? *g_prompter : DefaultPrompter(); }

void SetPrompter(Prompter* prompter) { g_prompter = prompter; }

QString QtFileFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    // Reads the parts in name, patterns pairs. Example: "A|*.a;*.b|B" splits into three parts and
    // yields "A (*.a *.b)"; the trailing B has no pattern part and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one filter with spaces, not semicolons.
        patterns.replace(u';', u' ');
        filters << parts[i] + u" (" + patterns + u')';
    }
    return filters.join(u";;");
}

}  // namespace proseloom
