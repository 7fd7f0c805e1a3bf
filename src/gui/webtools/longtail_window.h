#pragma once

#include <QStringList>
#include <QWidget>
#include <array>

#include "core/web/longtail_engines.h"
#include "core/web/longtail_run.h"
#include "gui/common/stoppable_work.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace proseloom {

class SettingsFile;

// 长尾词采集器: collects the related searches of the checked engines for every seed keyword,
// level after level, into the result box and one file per seed under DATA/长尾词. The run
// handles the window's events while it fetches and waits, so stop, pause and 换词 act at once.
// Closing during a run is refused with a warning; the window stays where it is.
class LongTailWindow : public QWidget, public StoppableWork {
    Q_OBJECT
public:
    LongTailWindow(SettingsFile& settings, const QString& dataFolder, QWidget* parent = nullptr);
    ~LongTailWindow() override;

    bool IsWorking() const override { return m_running; }
    void StopForExit() override;

    // The problems the last run told (unrecognised pages, failed engines, unwritable files).
    const QStringList& Warnings() const { return m_warnings; }
    const LongTailReport& LastReport() const { return m_report; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QLayout* BuildKeywordColumn();
    QLayout* BuildResultColumn();
    QLayout* BuildRunRow();
    QLayout* BuildFilterRow();
    void UpdateEnabled();
    void StartOrStop();
    void Run(const std::vector<std::string>& seeds, LongTailOptions options);
    LongTailOptions OptionsFromControls();
    LongTailHooks RunHooks();
    void AddPhrase(const std::string& phrase);
    void AddWarning(const Status& warning);
    void EndRun();
    void TogglePause();
    void SwitchKeyword();
    void ShowHelp();

    SettingsFile& m_settings;
    QString m_dataFolder;
    QPlainTextEdit* m_keywords = nullptr;
    QPlainTextEdit* m_phrases = nullptr;
    std::array<QCheckBox*, kLongTailEngineCount> m_engines{};
    QLineEdit* m_levels = nullptr;
    QLineEdit* m_maximum = nullptr;
    QLineEdit* m_delay = nullptr;
    QCheckBox* m_mustContain = nullptr;
    QCheckBox* m_fuzzy = nullptr;
    QCheckBox* m_include = nullptr;
    QLineEdit* m_includeWords = nullptr;
    QCheckBox* m_exclude = nullptr;
    QLineEdit* m_excludeWords = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_switch = nullptr;
    QLabel* m_status = nullptr;
    QStringList m_warnings;
    LongTailReport m_report;
    QString m_titleHead;  // "长尾词采集器 - 【seed】层次 …；采集数 "
    int m_seedCount = 0;
    int m_total = 0;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_switchAsked = false;
    bool m_quiet = false;  // no closing message (the program is ending)
};

}  // namespace proseloom
