#pragma once

#include <QStringList>
#include <QWidget>

#include "gui/common/stoppable_work.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace proseloom {

class SettingsFile;

// 网页标题提取器: fetches each address of a list, one at a time, and writes one line per page
// from the save template. Left click starts with the usual transports, right click with the
// worker transport for every address; the button stops a run. Closing during a run stops it and
// the window goes once the run has returned.
class TitleExtractorWindow : public QWidget, public StoppableWork {
    Q_OBJECT
public:
    explicit TitleExtractorWindow(SettingsFile& settings, QWidget* parent = nullptr);
    ~TitleExtractorWindow() override;

    bool IsWorking() const override { return m_running; }
    void StopForExit() override;

    // The addresses of the last run that could not be read, as "line: address: reason".
    const QStringList& Failures() const { return m_failures; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void StartOrStop(bool allWorker);
    void Run(bool allWorker);
    void AppendResult(const QString& line, bool first);
    void ShowStatus(std::size_t lines, std::size_t failed, bool finished);
    void ShowHelp();

    SettingsFile& m_settings;
    QPlainTextEdit* m_addresses = nullptr;
    QPlainTextEdit* m_results = nullptr;
    QLineEdit* m_template = nullptr;
    QLineEdit* m_interval = nullptr;
    QComboBox* m_encoding = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_status = nullptr;
    QStringList m_failures;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_quiet = false;           // no closing message (exit, or the window closed)
    bool m_deleteWhenDone = false;  // closed during a run
};

}  // namespace proseloom
