#pragma once

#include <array>

#include "core/texttools/keyword_combine.h"
#include "gui/texttools/text_tool_window.h"

class QCheckBox;

namespace proseloom {

// 词组合: every word of up to four groups with every word of the others.
class KeywordCrossWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit KeywordCrossWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 开始组合, and its second press stops the run.
    void Combine();

private:
    void BuildControls();
    void ShowCrossHelp();
    CrossOptions Options() const;
    // Too many phrases for the result box: asks, and writes them into a chosen file instead.
    void CombineIntoFile(const CrossOptions& options, std::uint64_t count);

    std::array<QPlainTextEdit*, 4> m_groups{};
    QComboBox* m_vertical = nullptr;
    QComboBox* m_horizontal = nullptr;
    QCheckBox* m_noRepeat = nullptr;
    QLineEdit* m_separators = nullptr;
    QPushButton* m_start = nullptr;
    LargeTextBox* m_result = nullptr;
};

}  // namespace proseloom
