#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "gui/common/prompter.h"

namespace proseloom {

// A prompter for tests: records every call and answers from queues (or the defaults when a queue
// is empty). Install it with ScopedPrompter.
class RecordingPrompter : public Prompter {
public:
    struct Call {
        QString kind;  // "inform", "warn", "okcancel", "yesno", "yesnocancel", "files", "file",
                       // "save", "folder"
        QString title;
        QString text;
    };

    QList<Call> calls;
    QList<Answer> answers;  // for the questions; Yes counts as OK
    QList<QStringList>
        fileAnswers;  // for the file and folder choosers (first item for single results)
    Answer defaultAnswer = Answer::Cancel;
    // Called with each message as it is shown (what else the window shows at that moment).
    std::function<void(const Call&)> whenShown;

    void Inform(QWidget* parent, const QString& title, const QString& text) override;
    void Warn(QWidget* parent, const QString& title, const QString& text) override;
    bool AskOkCancel(QWidget* parent, const QString& title, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
    Answer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) override;
    QStringList ChooseOpenFiles(QWidget* parent, const QString& title, const QString& filter,
                                const QString& folder) override;
    QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& folder) override;
    QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& startPath) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& initialFolder,
                         bool includeFiles) override;

private:
    Answer NextAnswer(const QString& kind, const QString& title, const QString& text);
    QStringList NextFiles(const QString& kind, const QString& title);
};

// Installs a prompter for the lifetime of this object and restores the previous one afterwards.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& prompter);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};

}  // namespace proseloom
