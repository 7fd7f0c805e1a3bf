/*
 * Declares the pinyin conversion window: a TextToolWindow whose members hold the input and result
 * boxes plus the case and filter controls that Convert reads.
 */
#pragma once

#include "gui/texttools/text_tool_window.h"

namespace proseloom {

// 拼音: Chinese characters written as pinyin, line by line.
class PinyinWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit PinyinWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 转换拼音.
    void Convert();

private:
    void BuildControls();
    void ApplyEnabling();

    QPlainTextEdit* m_input = nullptr;
    QRadioButton* m_firstOfLine = nullptr;
    QRadioButton* m_eachSyllable = nullptr;
    QRadioButton* m_upper = nullptr;
    QCheckBox* m_initials = nullptr;
    QCheckBox* m_alnumOnly = nullptr;
    QCheckBox* m_keepSpaces = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

}  // namespace proseloom
