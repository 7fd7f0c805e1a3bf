#pragma once

#include "core/textio/status.h"
#include "gui/texttools/text_tool_window.h"

class QLabel;

namespace proseloom {

class TextReplacer;

// 替换: one text by another, several "|"-separated pairs, or a regular expression, in the pasted
// text or over every file of a folder into its 替换结果目录.
class ReplaceWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit ReplaceWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 替换: the replaced source text goes into the result; an error leaves the result as it was.
    void Replace();
    // 批处理..: every file of a chosen folder; a press during the batch stops it.
    void ReplaceFolder();

private:
    void BuildControls();
    void ApplyRegexMode();
    // The replacement the controls describe; a pattern that does not compile is shown and empty.
    Result<TextReplacer> MakeReplacer();
    void RunBatch(const QString& folder, TextReplacer& replacer);

    LargeTextBox* m_source = nullptr;
    LargeTextBox* m_find = nullptr;
    LargeTextBox* m_with = nullptr;
    LargeTextBox* m_result = nullptr;
    QLabel* m_findLabel = nullptr;
    QLabel* m_withLabel = nullptr;
    QCheckBox* m_pairs = nullptr;
    QCheckBox* m_all = nullptr;
    QCheckBox* m_regex = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_batch = nullptr;
};

}  // namespace proseloom
