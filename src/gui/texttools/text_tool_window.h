#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/engine/random.h"
#include "gui/common/off_thread_work.h"
#include "gui/common/stoppable_work.h"
#include "gui/common/work_pacing.h"
#include "gui/texttools/large_text_box.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace proseloom {

class SettingsFile;

// What every text tool tab shares: its controls saved under its own section (text boxes only up
// to a modest size), paste and copy buttons, and one long run at a time, on the window's thread
// or on a worker thread, that stops when its button is pressed again or the program ends.
class TextToolWindow : public QWidget, public StoppableWork {
    Q_OBJECT
public:
    // section: where the controls are kept in the settings file.
    TextToolWindow(SettingsFile& settings, const QString& objectName, const QString& title,
                   const QString& section, QWidget* parent);
    // Stops and waits for a worker, saves the controls.
    ~TextToolWindow() override;

    bool IsWorking() const override { return m_running; }
    void StopForExit() override;

    // Makes the window's random choices repeatable (tests, screenshots).
    void SetSeed(std::uint64_t seed) { m_random.Seed(seed); }

protected:
    // Restores the saved controls and names them; the last step of a window's constructor.
    void RestoreControls();

    // Builders of named controls, parented to this window.
    LargeTextBox* TextBox(const char* name, const QString& text = QString());
    QLineEdit* LineBox(const char* name, const QString& text = QString());
    QComboBox* ComboBox(const char* name, const QStringList& items);
    QPushButton* Button(const char* name, const QString& caption);
    QCheckBox* CheckBox(const char* name, const QString& caption, bool checked = false);
    // A radio button of `group`, whose buttons exclude each other.
    QRadioButton* RadioButton(QButtonGroup* group, const char* name, const QString& caption);
    // A label whose text names `buddy` for screen readers.
    QLabel* Label(const QString& text, QWidget* buddy = nullptr);
    // Replaces target's text with the clipboard's; its accessible name says which box it fills.
    QPushButton* PasteButton(const char* name, const QString& caption, QWidget* target,
                             const QString& targetName);
    // Puts source's text on the clipboard.
    QPushButton* CopyButton(const char* name, const QString& caption, QPlainTextEdit* source);
    // Empties target.
    QPushButton* ClearButton(const char* name, const QString& caption, QPlainTextEdit* target,
                             const QString& targetName);
    // A batch's progress bar (进度条) with a centred label over it (透明标签), in one cell.
    QGridLayout* ProgressBar(QProgressBar*& bar, QLabel*& label);
    // Shows a fixed help text in the text dialog titled "帮助".
    void ShowHelp(const QStringList& lines);

    // A press of a start button: true when a run should start now (its caption becomes
    // stopCaption); false when the press asked the running one to stop (the caption becomes
    // stoppingCaption) or another run is busy.
    bool BeginRun(QAbstractButton* button, const QString& stopCaption,
                  const QString& stoppingCaption);
    // Ends the run: the start caption returns.
    void EndRun();
    // Called between steps of a run: handles pending events now and then; false once a stop was
    // asked for.
    bool KeepGoing();
    // Runs work on a worker thread while the window goes on answering, then done on the window's
    // thread (the run's button stays its stop button meanwhile). work touches no widget; it
    // polls StopFlag(). Between BeginRun and EndRun.
    void RunOffThread(std::function<void()> work, std::function<void()> done);
    const std::atomic<bool>& StopFlag() const { return m_stopRequested; }
    bool StopRequested() const { return m_stopRequested; }
    // True when the program is ending: a finished run shows no message.
    bool QuietStop() const { return m_quietStop; }

    RandomGenerator& Random() { return m_random; }
    SettingsFile& Settings() { return m_settings; }

private:
    QStringList BoxNames() const;
    void SaveBoxes();
    void LoadBoxes();

    SettingsFile& m_settings;
    QString m_section;
    RandomGenerator m_random;
    bool m_running = false;
    std::atomic<bool> m_stopRequested = false;
    bool m_quietStop = false;
    QPointer<QAbstractButton> m_runButton;
    QString m_startCaption;
    EventPacer m_events;
    std::vector<LargeTextBox*> m_boxes;
    OffThreadWork m_work{this};  // last: waited for before the members its work uses go
};

// The widgets side by side; a stretch follows the widget at stretchAfter (-1: none, -2: the last).
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets, int stretchAfter = -1);

// Text of a box with CR LF line breaks, as core takes it.
std::string BoxText(const QPlainTextEdit* box);
std::string BoxText(const QLineEdit* box);
// Shows a core text (any line breaks) in a box.
void ShowText(QPlainTextEdit* box, const std::string& text);
// An integer read as text boxes are read: the number at the start, anything else 0.
std::int64_t BoxNumber(const QLineEdit* box);
// The same kept inside the int range.
int BoxInt(const QLineEdit* box);

}  // namespace proseloom
