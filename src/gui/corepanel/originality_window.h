#pragma once

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

#include "core/texttools/article_similarity.h"
#include "gui/common/off_thread_work.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace proseloom {

class SettingsFile;

// 原创度报告: how alike the articles of a folder are. The comparison runs on a worker thread;
// the start button shows how far it got and stops it. Shows the pairs at or over the threshold,
// the histogram of each article's highest similarity, and the files left out. The folder and the
// options are kept in the settings section "原创度报告" when a settings file is given.
class OriginalityWindow : public QWidget {
    Q_OBJECT
public:
    // settings, when given, must outlive the window.
    explicit OriginalityWindow(SettingsFile* settings = nullptr, QWidget* parent = nullptr);
    ~OriginalityWindow() override;

    // The start button: starts a comparison of the folder, or asks a running one to stop.
    void StartOrStop();
    bool IsWorking() const { return m_work.Running(); }
    void RequestStop() { m_stop = true; }
    // Waits for a running comparison and shows its result (tests, and an exit).
    void FinishWork() { m_work.Finish(); }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    void SaveSettings();
    void ShowProgress();
    void ShowReport(const Result<SimilarityReport>& result);
    void FillPairs(const SimilarityReport& report);
    void FillHistogram(const SimilarityReport& report);

    SettingsFile* m_settings = nullptr;
    QLineEdit* m_folder = nullptr;
    QDoubleSpinBox* m_threshold = nullptr;
    QSpinBox* m_shingle = nullptr;
    QPushButton* m_start = nullptr;
    QTableWidget* m_pairs = nullptr;
    QTableWidget* m_histogram = nullptr;
    QLabel* m_summary = nullptr;
    QPlainTextEdit* m_skipped = nullptr;
    QTimer* m_tick = nullptr;
    std::string m_runFolder;
    std::atomic<bool> m_stop = false;
    std::atomic<std::size_t> m_done = 0;
    std::atomic<std::size_t> m_total = 0;
    std::shared_ptr<Result<SimilarityReport>> m_result;
    OffThreadWork m_work{this};  // last: waited for before the members its work uses go
};

}  // namespace proseloom
