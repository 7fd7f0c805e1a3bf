#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "core/textio/folder_files.h"
#include "gui/texttools/text_tool_window.h"

class QLabel;
class QProgressBar;

namespace proseloom {

struct FilterJob;

// 词筛选: the items that contain any of a set of words (or none), on pasted text or over files
// into a result folder, the rest optionally written back into each file.
class ContainsFilterWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit ContainsFilterWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 筛选 >>: the kept items of the input replace the result.
    void Filter();
    // 选择文件筛选 / 选择文件夹筛选; a press during the batch stops it.
    void FilterChosenFiles();
    void FilterFolder();

private:
    void BuildControls();
    QLayout* BatchRows();
    void ApplyEnabling();
    FilterJob Job() const;
    // The batch over files; the run's button is already in its stop state.
    void RunBatch(const QStringList& files, const std::vector<SkippedFile>& listingSkips);
    // Asks before kept items go over their sources (no write-back, result folder = source).
    bool AcceptResultFolder(const std::vector<std::string>& files, const std::string& folder);

    LargeTextBox* m_input = nullptr;
    LargeTextBox* m_result = nullptr;
    QRadioButton* m_lines = nullptr;
    QRadioButton* m_given = nullptr;
    QLineEdit* m_separator = nullptr;
    QLineEdit* m_words = nullptr;
    QCheckBox* m_invert = nullptr;
    QPushButton* m_filter = nullptr;
    QPushButton* m_filesButton = nullptr;
    QPushButton* m_folderButton = nullptr;
    QLineEdit* m_nameFilter = nullptr;
    QComboBox* m_encoding = nullptr;
    QLineEdit* m_saveFolder = nullptr;
    QCheckBox* m_writeBack = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace proseloom
