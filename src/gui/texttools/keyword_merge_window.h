#pragma once

#include "gui/texttools/text_tool_window.h"

class QRadioButton;

namespace proseloom {

// 词合并: two lists joined line by line, or one list joined a fixed number of lines at a time.
class KeywordMergeWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit KeywordMergeWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 合并.
    void Merge();

private:
    void BuildControls();
    void ApplyEnabling();

    QPlainTextEdit* m_list1 = nullptr;
    QPlainTextEdit* m_list2 = nullptr;
    QRadioButton* m_only1 = nullptr;
    QRadioButton* m_only2 = nullptr;
    QRadioButton* m_pairs = nullptr;
    QLineEdit* m_perLine = nullptr;
    QLineEdit* m_separator = nullptr;
    QRadioButton* m_random = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

}  // namespace proseloom
