/*
 * Builds a Qt window that turns the text of one box into pinyin in another. The constructor lays
 * out the controls, restores their saved state, and then syncs which options are enabled. Convert
 * reads the four case radio buttons and the three check boxes into a PinyinOptions, runs ToPinyin
 * over the input box text, and shows the output in the result box. The only live link between
 * controls is the 清除非数母 box, which enables or disables 保留空格.
 */
#include "gui/texttools/pinyin_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/texttools/pinyin_convert.h"

namespace proseloom {

PinyinWindow::PinyinWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("PinyinWindow"), QStringLiteral("汉字拼音转换器"),
                     QStringLiteral("汉字拼音转换器"), parent) {
    BuildControls();
    RestoreControls();
    // toggled fires only on a change. A default or restored unchecked 清除非数母 would never emit it,
    // so this explicit sync must follow RestoreControls or 保留空格 could stay enabled.
    ApplyEnabling();
}

void PinyinWindow::BuildControls() {
    m_input = TextBox("编辑框汉字", QStringLiteral("中国abc\n澄岫文句织机"));
    auto* inputHead = new QHBoxLayout;
    inputHead->addWidget(Label(QStringLiteral("汉字："), m_input));
    inputHead->addStretch(1);
    inputHead->addWidget(
        PasteButton("按钮粘贴汉字", QStringLiteral("粘贴汉字"), m_input, QStringLiteral("汉字")));

    auto* modes = new QButtonGroup(this);
    m_firstOfLine = RadioButton(modes, "单选框首字母大写", QStringLiteral("首字母大写"));
    m_eachSyllable = RadioButton(modes, "单选框拼音首大写", QStringLiteral("拼音首大写"));
    m_upper = RadioButton(modes, "单选框全部大写", QStringLiteral("全部大写"));
    // The 全部小写 button is not kept in a member, because Convert treats it as the case left over
    // when none of the other three is checked.
    QRadioButton* lower = RadioButton(modes, "单选框全部小写", QStringLiteral("全部小写"));
    m_eachSyllable->setChecked(true);
    m_initials = CheckBox("选择框首拼模式", QStringLiteral("首拼模式"));
    m_alnumOnly = CheckBox("选择框清除非数母", QStringLiteral("清除非数母"));
    m_keepSpaces = CheckBox("选择框保留空格", QStringLiteral("保留空格"), true);
    QPushButton* convert = Button("按钮转换拼音", QStringLiteral("转换拼音"));
    QHBoxLayout* options = Row({m_firstOfLine, m_eachSyllable, m_upper, lower, m_initials,
                                m_alnumOnly, m_keepSpaces, convert},
                               6);

    m_result = TextBox("编辑框结果");
    auto* resultHead = new QHBoxLayout;
    resultHead->addWidget(Label(QStringLiteral("拼音结果："), m_result));
    resultHead->addStretch(1);
    resultHead->addWidget(CopyButton("按钮复制结果", QStringLiteral("复制结果"), m_result));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputHead);
    layout->addWidget(m_input, 1);
    layout->addLayout(options);
    layout->addLayout(resultHead);
    layout->addWidget(m_result, 1);

    connect(m_alnumOnly, &QCheckBox::toggled, this, &PinyinWindow::ApplyEnabling);
    connect(convert, &QPushButton::clicked, this, &PinyinWindow::Convert);
}

void PinyinWindow::ApplyEnabling() { m_keepSpaces->setEnabled(m_alnumOnly->isChecked()); }

void PinyinWindow::Convert() {
    PinyinOptions options;
    // The case is taken from the first checked button in order. With the default 拼音首大写 checked
    // this yields PinyinCase::EachSyllable, and 全部小写 falls through to Lower.
    options.letterCase = m_firstOfLine->isChecked()    ? PinyinCase::FirstOfLine
                         : m_eachSyllable->isChecked() ? PinyinCase::EachSyllable
                         : m_upper->isChecked()        ? PinyinCase::Upper
                                                       : PinyinCase::Lower;
    options.initialsOnly = m_initials->isChecked();
    options.alnumOnly = m_alnumOnly->isChecked();
    options.keepSpaces = m_keepSpaces->isChecked();
    ShowText(m_result, ToPinyin(BoxText(m_input), options));
}

}  // namespace proseloom
