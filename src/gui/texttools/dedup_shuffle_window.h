#pragma once

#include <QStringList>

#include "gui/texttools/text_tool_window.h"

class QLabel;
class QProgressBar;
class QRadioButton;

namespace proseloom {

struct DedupJob;

// 去重打乱: de-duplication and shuffling of pasted text or of a batch of files.
class DedupShuffleWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit DedupShuffleWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 处理: the pasted text, on a worker thread; a press during the run stops it.
    void Process();
    // 选择文件夹批量处理; ignoreCase is its right click. A second press stops the batch.
    void ProcessFolder(bool ignoreCase);
    // 选择文件批量处理. A second press stops the batch.
    void ProcessFiles();

private:
    void BuildControls();
    void ApplyEnabling();
    DedupJob Job() const;
    // Runs the batch over files and reports it; the run's button is already in its stop state.
    void RunBatch(const QStringList& files);

    LargeTextBox* m_input = nullptr;
    LargeTextBox* m_result = nullptr;
    QRadioButton* m_shuffle = nullptr;
    QRadioButton* m_dedup = nullptr;
    QRadioButton* m_fast = nullptr;
    QRadioButton* m_lines = nullptr;
    QRadioButton* m_given = nullptr;
    QLineEdit* m_separator = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_subSeparator = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_process = nullptr;
    QComboBox* m_encoding = nullptr;
    QLineEdit* m_filter = nullptr;
    QPushButton* m_folderButton = nullptr;
    QPushButton* m_filesButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace proseloom
