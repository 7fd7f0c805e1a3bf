#pragma once

#include <array>

#include "gui/texttools/text_tool_window.h"

class QCheckBox;
class QRadioButton;

namespace proseloom {

// 随机: groups of random Chinese characters, or of digits and Latin letters.
class RandomTextWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit RandomTextWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // Either generate button; a second press of the running one stops it.
    void Generate(bool chinese);

private:
    void BuildControls();

    QCheckBox* m_digits = nullptr;
    QCheckBox* m_lower = nullptr;
    QCheckBox* m_upper = nullptr;
    QCheckBox* m_fullWidth = nullptr;
    QRadioButton* m_mostCommon = nullptr;
    QRadioButton* m_common = nullptr;
    QRadioButton* m_lessCommon = nullptr;
    QCheckBox* m_traditional = nullptr;
    QLineEdit* m_lengthMin = nullptr;
    QLineEdit* m_lengthMax = nullptr;
    QLineEdit* m_groups = nullptr;
    QPushButton* m_letterButton = nullptr;
    QPushButton* m_chineseButton = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

// 编号: a numbered sequence in digits, Chinese numerals or letters, optionally in a template.
class SequenceTextWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit SequenceTextWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 生成序列.
    void Generate();

private:
    void BuildControls();
    void ApplyEnabling();

    QLineEdit* m_start = nullptr;
    QLineEdit* m_step = nullptr;
    QLineEdit* m_end = nullptr;
    QRadioButton* m_letters = nullptr;
    QRadioButton* m_numbers = nullptr;
    QLineEdit* m_zeros = nullptr;
    QCheckBox* m_upper = nullptr;
    QCheckBox* m_formal = nullptr;
    QCheckBox* m_amount = nullptr;
    QCheckBox* m_fixedWidth = nullptr;
    QLineEdit* m_separator = nullptr;
    QCheckBox* m_wrap = nullptr;
    QLineEdit* m_template = nullptr;
    QPushButton* m_question = nullptr;
    QPushButton* m_generate = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

// 时间: random dates and times written through time templates.
class RandomTimeWindow : public TextToolWindow {
    Q_OBJECT
public:
    explicit RandomTimeWindow(SettingsFile& settings, QWidget* parent = nullptr);

    // 生成.
    void Generate();

private:
    void BuildControls();
    void ShowTimeHelp();

    std::array<QLineEdit*, 12> m_bounds{};  // year, month, day, hour, minute, second: from, to
    QPlainTextEdit* m_templates = nullptr;
    QLineEdit* m_count = nullptr;
    QPushButton* m_generate = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

}  // namespace proseloom
