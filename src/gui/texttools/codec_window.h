#pragma once

#include "core/texttools/codec.h"
#include "gui/texttools/text_tool_window.h"

class QGridLayout;

namespace proseloom {

// 编解码: some thirty conversions from the source box into the result box, and counts.
class CodecWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit CodecWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // The conversion of a button: the source into the result box, or a warning.
    void Convert(CodecOp op);
    // ↑↓: the two texts change places.
    void Swap();

private:
    void BuildControls();
    QGridLayout* BuildButtons();
    QWidget* BuildReferenceGroup();
    CodecOptions ReadOptions() const;
    // 字数 (a right click: the clipboard text's occurrences), 空格数, 行数, 长度.
    void ShowCount(const QString& title, const std::string& count);
    void CountOccurrences();

    QPlainTextEdit* m_source = nullptr;
    QPlainTextEdit* m_result = nullptr;
    QCheckBox* m_utf8 = nullptr;
    QCheckBox* m_encodeAll = nullptr;
    QCheckBox* m_perLine = nullptr;
    QRadioButton* m_decimal = nullptr;
    QRadioButton* m_ucs2 = nullptr;
    QCheckBox* m_ascii = nullptr;
    QCheckBox* m_newlines = nullptr;
};

}  // namespace proseloom
