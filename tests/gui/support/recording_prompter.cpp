/*
 * Implements the test prompter: every Prompter call is appended to calls with its kind, title and
 * text. Questions take the front of answers, and choosers take the front of fileAnswers, so a test
 * queues replies in the order its code asks. Inform and Warn only record, then pass the record to
 * whenShown. ScopedPrompter swaps the current prompter for its lifetime.
 */
#include "gui/support/recording_prompter.h"

namespace proseloom {

Answer RecordingPrompter::NextAnswer(const QString& kind, const QString& title,
                                     const QString& text) {
    calls.append({kind, title, text});
    // An empty queue falls back to defaultAnswer, which is Cancel unless a test sets it, so
    // unqueued questions are declined.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QStringList RecordingPrompter::NextFiles(const QString& kind, const QString& title) {
    calls.append({kind, title, {}});
    // Choosers record no text; an empty queue yields an empty list, which value(0) turns into an
    // empty string for single results.
    return fileAnswers.isEmpty() ? QStringList{} : fileAnswers.takeFirst();
}

void RecordingPrompter::Inform(QWidget*, const QString& title, const QString& text) {
    calls.append({QStringLiteral("inform"), title, text});
    // whenShown receives the record just appended, so a test can look at the window while the
    // message is up.
    if (whenShown) whenShown(calls.last());
}

void RecordingPrompter::Warn(QWidget*, const QString& title, const QString& text) {
    calls.append({QStringLiteral("warn"), title, text});
    if (whenShown) whenShown(calls.last());
}

bool RecordingPrompter::AskOkCancel(QWidget*, const QString& title, const QString& text) {
    // Only Yes gives true; No and Cancel both count as declining.
    return NextAnswer(QStringLiteral("okcancel"), title, text) == Answer::Yes;
}

bool RecordingPrompter::AskYesNo(QWidget*, const QString& title, const QString& text) {
    return NextAnswer(QStringLiteral("yesno"), title, text) == Answer::Yes;
}

Answer RecordingPrompter::AskYesNoCancel(QWidget*, const QString& title, const QString& text) {
    return NextAnswer(QStringLiteral("yesnocancel"), title, text);
}

QStringList RecordingPrompter::ChooseOpenFiles(QWidget*, const QString& title, const QString&,
                                               const QString&) {
    return NextFiles(QStringLiteral("files"), title);
}

QString RecordingPrompter::ChooseOpenFile(QWidget*, const QString& title, const QString&,
                                          const QString&) {
    // Only the first path of the queued list is returned; any further paths are dropped.
    return NextFiles(QStringLiteral("file"), title).value(0);
}

QString RecordingPrompter::ChooseSaveFile(QWidget*, const QString& title, const QString&,
                                          const QString&) {
    return NextFiles(QStringLiteral("save"), title).value(0);
}

QString RecordingPrompter::ChooseFolder(QWidget*, const QString& title,
                                        const QString& initialFolder, bool) {
    QStringList answer = NextFiles(QStringLiteral("folder"), title);
    // The starting folder replaces the empty text NextFiles recorded, so tests can check where the
    // chooser opened.
    calls.last().text = initialFolder;
    return answer.value(0);
}

// The current prompter is saved before the new one is installed, so nested scopes restore in
// reverse order as they are destroyed.
ScopedPrompter::ScopedPrompter(Prompter& prompter) : m_previous(&CurrentPrompter()) {
    SetPrompter(&prompter);
}

ScopedPrompter::~ScopedPrompter() { SetPrompter(m_previous); }

}  // namespace proseloom
