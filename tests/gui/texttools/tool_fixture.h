#pragma once
// What the text tool tab tests share: a settings file in a temporary folder, the recording
// prompter, and finding a window's controls by name.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/settings/settings_file.h"
#include "gui/support/recording_prompter.h"
#include "gui/texttools/text_tool_window.h"

namespace proseloom {

template <typename W>
W* Control(QWidget& window, const char* name) {
    W* control = window.findChild<W*>(QString::fromUtf8(name));
    if (!control) qFatal("missing control %s", name);
    return control;
}

// Text as a person types it into a box; CR LF line breaks stand for the box's own.
inline void Type(QWidget& window, const char* name, const QString& text) {
    QWidget* box = Control<QWidget>(window, name);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
        edit->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        qFatal("not a text box: %s", name);
}

// A box's text with LF line breaks, as it shows it.
inline QString Shown(QWidget& window, const char* name) {
    return Control<QPlainTextEdit>(window, name)->toPlainText();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void Click(QWidget& window, const char* name) {
    Control<QAbstractButton>(window, name)->click();
}

// Presses a start button and waits until the run (on a worker thread for some tools) ended.
[[nodiscard]] inline bool ClickAndWait(TextToolWindow& window, const char* name) {
    Click(window, name);
    return QTest::qWaitFor([&window] { return !window.IsWorking(); }, 30000);
}

class ToolFixture {
public:
    ToolFixture() { Reset(); }

    // A fresh settings file and an empty prompter record.
    void Reset() {
        prompter.calls.clear();
        prompter.answers.clear();
        prompter.fileAnswers.clear();
        prompter.defaultAnswer = Answer::Cancel;
        prompter.whenShown = nullptr;
        if (!scoped) scoped = std::make_unique<ScopedPrompter>(prompter);
        settings = std::make_unique<SettingsFile>();
        QFile::remove(SettingsPath());
        QDir(dir.filePath(QStringLiteral("inibin"))).removeRecursively();  // the side files
        if (!settings->Open(SettingsPath().toStdString())) qFatal("settings file");
    }

    QString SettingsPath() const { return dir.filePath(QStringLiteral("设置.ini")); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    RecordingPrompter prompter;
    std::unique_ptr<ScopedPrompter> scoped;
    std::unique_ptr<SettingsFile> settings;
};

}  // namespace proseloom
