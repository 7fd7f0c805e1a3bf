#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace proseloom {

enum class Answer { Yes, No, Cancel };

// Every message box, question and file or folder dialog of the windows goes through one
// prompter, so tests can answer them without a real dialog.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Information box with an OK button.
    virtual void Inform(QWidget* parent, const QString& title, const QString& text) = 0;
    // Warning box with an OK button.
    virtual void Warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // OK/Cancel question; true on OK.
    virtual bool AskOkCancel(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No question; true on Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // Yes/No/Cancel question.
    virtual Answer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) = 0;
    // Chooser for several existing files; empty when cancelled. `filter` uses the
    // "名称|*.a;*.b|..." form.
    virtual QStringList ChooseOpenFiles(QWidget* parent, const QString& title,
                                        const QString& filter, const QString& folder) = 0;
    // Chooser for one existing file; empty when cancelled.
    virtual QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& folder) = 0;
    // Chooser for a file name to write; empty when cancelled.
    virtual QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& startPath) = 0;
    // Folder browser with an editable path; lists files too with includeFiles; empty when
    // cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title,
                                 const QString& initialFolder, bool includeFiles) = 0;
};

// The Qt dialogs.
class QtPrompter : public Prompter {
public:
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
};

// The prompter in use (a QtPrompter unless one was set).
Prompter& CurrentPrompter();
// Replaces the prompter in use; nullptr goes back to the Qt dialogs. The caller keeps ownership.
void SetPrompter(Prompter* prompter);

// "文本|*.txt;*.ini|全部文件|*.*" -> "文本 (*.txt *.ini);;全部文件 (*.*)".
QString QtFileFilter(const QString& pipeFilter);

}  // namespace proseloom
