/*
 * Implements three generator windows. Each reads its controls into an options struct, calls a core
 * generator with a sink, and then shows the output or warns with the failed Status.
 * RandomTextWindow builds random digit/letter or Chinese groups; it is the only one run under
 * BeginRun and EndRun with a stop check in its sink. SequenceTextWindow makes a numbered sequence
 * joined by a user-typed separator, and ApplyEnabling keeps its options' enabled states
 * consistent. RandomTimeWindow fills random times from line templates within twelve from/to boxes.
 * JoinedItems joins the output of the first two; the third collects lines with AppendLines.
 */
#include "gui/texttools/text_generator_windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/texttools/text_generators.h"
#include "gui/common/prompter.h"

namespace proseloom {
namespace {

// Wraps QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Items joined with a separator, none after the last.
struct JoinedItems {
    std::string separator;
    std::string text;
    // Set until the first Add, so no separator is written before the first item.
    bool first = true;
    // Add always returns true, so a sink built on it stops only through whatever it is combined
    // with. With separator \r\n and items a, b, c the text becomes a\r\nb\r\nc.
    bool Add(std::string_view item) {
        if (!first) text += separator;
        first = false;
        text += item;
        return true;
    }
};

}  // namespace

RandomTextWindow::RandomTextWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("RandomTextWindow"), QStringLiteral("随机文本生成器"),
                     QStringLiteral("随机文本生成器"), parent) {
    BuildControls();
    RestoreControls();
}

void RandomTextWindow::BuildControls() {
    m_digits = CheckBox("选择框数字", QStringLiteral("数字"));
    m_lower = CheckBox("选择框小字母", QStringLiteral("小字母"), true);
    m_upper = CheckBox("选择框大字母", QStringLiteral("大字母"), true);
    m_fullWidth = CheckBox("选择框转全角", QStringLiteral("转全角"));
    auto* tables = new QButtonGroup(this);
    m_mostCommon = RadioButton(tables, "单选框最常用", QStringLiteral("最常用"));
    m_common = RadioButton(tables, "单选框常用", QStringLiteral("常用"));
    m_lessCommon = RadioButton(tables, "单选框次常用", QStringLiteral("次常用"));
    m_mostCommon->setChecked(true);
    m_traditional = CheckBox("选择框转为繁体", QStringLiteral("转繁体"));
    m_lengthMin = LineBox("编辑框字数1", QStringLiteral("3"));
    m_lengthMax = LineBox("编辑框字数2", QStringLiteral("5"));
    m_groups = LineBox("编辑框组数", QStringLiteral("100"));
    m_letterButton = Button("按钮生成数母", QStringLiteral("生成随机数字字母"));
    m_chineseButton = Button("按钮生成汉字", QStringLiteral("生成随机汉字"));
    m_result = TextBox("编辑框结果");
    // The two length boxes share one label: each gets a name of its own.
    m_lengthMin->setAccessibleName(QStringLiteral("每组字数从"));
    m_lengthMax->setAccessibleName(QStringLiteral("每组字数到"));

    auto* grid = new QGridLayout;
    // Each grid row puts a label in column 0 and a row of the given widgets in column 1.
    auto row = [&](int r, const QString& label, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addLayout(Row(widgets, -2), r, 1);
    };
    row(0, QStringLiteral("数母成分："), {m_digits, m_lower, m_upper, m_fullWidth});
    row(1, QStringLiteral("汉字类型："), {m_mostCommon, m_common, m_lessCommon, m_traditional});
    row(2, QStringLiteral("每组字数："),
        {m_lengthMin, new QLabel(QStringLiteral("到"), this), m_lengthMax,
         new QLabel(QStringLiteral("个"), this)});
    row(3, QStringLiteral("生成组数："), {m_groups});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_letterButton);
    buttons->addWidget(m_chineseButton);
    buttons->addStretch(1);
    buttons->addWidget(CopyButton("按钮复制结果", QStringLiteral("复制结果"), m_result));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_result, 1);
    connect(m_letterButton, &QPushButton::clicked, this, [this] { Generate(false); });
    connect(m_chineseButton, &QPushButton::clicked, this, [this] { Generate(true); });
}

void RandomTextWindow::Generate(bool chinese) {
    QPushButton* button = chinese ? m_chineseButton : m_letterButton;
    QPushButton* other = chinese ? m_letterButton : m_chineseButton;
    // A false BeginRun returns at once. The other generator button is disabled for the whole run
    // and re-enabled before EndRun, so only one generation is in progress at a time.
    if (!BeginRun(button, QStringLiteral("点我停止生成"), QStringLiteral("正在停止中"))) return;
    other->setEnabled(false);
    RandomTextOptions options;
    options.chinese = chinese;
    options.digits = m_digits->isChecked();
    options.lowerLetters = m_lower->isChecked();
    options.upperLetters = m_upper->isChecked();
    options.fullWidth = m_fullWidth->isChecked();
    // With neither 常用 nor 次常用 checked, the table falls back to MostCommon, the default checked
    // button.
    options.table = m_common->isChecked()       ? CharTable::Common
                    : m_lessCommon->isChecked() ? CharTable::LessCommon
                                                : CharTable::MostCommon;
    options.traditional = m_traditional->isChecked();
    options.lengthMin = BoxInt(m_lengthMin);
    options.lengthMax = BoxInt(m_lengthMax);
    options.groups = BoxNumber(m_groups);
    // Groups are joined with kCrLf, so each group sits on its own line in the result box.
    JoinedItems result{std::string(kCrLf)};
    // The sink stops RandomGroups as soon as KeepGoing() is false; the group just added stays in
    // result.
    const Status status = RandomGroups(options, Random(), [&](std::string_view group) {
        return result.Add(group) && KeepGoing();
    });
    other->setEnabled(true);
    EndRun();
    // Any failed status, including a stopped run, discards the partial text. A warning is shown
    // only when QuietStop() does not hold.
    if (status) {
        ShowText(m_result, result.text);
    } else if (!QuietStop()) {
        CurrentPrompter().Warn(this, windowTitle(), Q(status.Message()));
    }
}

SequenceTextWindow::SequenceTextWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("SequenceTextWindow"),
                     QStringLiteral("序列文本生成器"), QStringLiteral("编号文本生成器"), parent) {
    BuildControls();
    RestoreControls();
    // The enabling handler is wired to clicked, which restoring controls does not emit, so it runs
    // once here to match the restored choices.
    ApplyEnabling();
}

void SequenceTextWindow::BuildControls() {
    m_start = LineBox("编辑框起始值", QStringLiteral("1"));
    m_step = LineBox("编辑框间隔值", QStringLiteral("1"));
    m_end = LineBox("编辑框终止值", QStringLiteral("100"));
    auto* kinds = new QButtonGroup(this);
    m_letters = RadioButton(kinds, "单选框字母", QStringLiteral("英文字母"));
    m_numbers = RadioButton(kinds, "单选框数字", QStringLiteral("阿拉伯数字"));
    m_numbers->setChecked(true);
    m_zeros = LineBox("编辑框零位数", QStringLiteral("3"));
    m_upper = CheckBox("选择框转为大写", QStringLiteral("转为大写"));
    m_formal = CheckBox("选择框到繁体", QStringLiteral("到繁体"));
    m_amount = CheckBox("选择框到金额", QStringLiteral("到金额"));
    m_fixedWidth = CheckBox("选择框数位相同", QStringLiteral("数位相同"), true);
    // "\n" typed here means a line break, and is how the box shows one.
    m_separator = LineBox("编辑框分隔符", QStringLiteral("\\n"));
    m_wrap = CheckBox("选择框扩展组合", QStringLiteral("扩展组合"));
    m_template = LineBox("编辑框扩展组合", QStringLiteral("【关键词<序列>】"));
    m_template->setAccessibleName(QStringLiteral("扩展组合模板"));
    m_question = Button("按钮问号", QStringLiteral("?"));
    m_question->setAccessibleName(QStringLiteral("扩展组合说明"));
    m_generate = Button("按钮生成", QStringLiteral("生成序列"));
    m_result = TextBox("编辑框结果");

    auto* grid = new QGridLayout;
    // Each bound takes two grid columns, the label at 2i and the box at 2i+1. For example, 终止值
    // lands in columns 4 and 5 of row 0.
    const std::pair<const char*, QLineEdit*> bounds[] = {
        {"起始值：", m_start}, {"间隔值：", m_step}, {"终止值：", m_end}};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(Label(QString::fromUtf8(bounds[i].first), bounds[i].second), 0, 2 * i);
        grid->addWidget(bounds[i].second, 0, 2 * i + 1);
    }
    auto* kindRow = new QHBoxLayout;
    // The casts give the braced list a single element type, QWidget*, so the range-for can deduce
    // an initializer_list from widgets of different classes.
    for (QWidget* widget : {static_cast<QWidget*>(m_letters), static_cast<QWidget*>(m_numbers),
                            static_cast<QWidget*>(Label(QStringLiteral("零位数："), m_zeros)),
                            static_cast<QWidget*>(m_zeros)})
        kindRow->addWidget(widget);
    for (QWidget* widget : {m_upper, m_formal, m_amount, m_fixedWidth}) kindRow->addWidget(widget);
    kindRow->addStretch(1);
    auto* wrapRow = new QHBoxLayout;
    wrapRow->addWidget(Label(QStringLiteral("分隔符："), m_separator));
    wrapRow->addWidget(m_separator);
    wrapRow->addWidget(m_wrap);
    wrapRow->addWidget(m_template, 1);
    wrapRow->addWidget(m_question);
    wrapRow->addWidget(m_generate);
    auto* copyRow = new QHBoxLayout;
    copyRow->addStretch(1);
    copyRow->addWidget(CopyButton("按钮复制", QStringLiteral("复制"), m_result));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(kindRow);
    layout->addLayout(wrapRow);
    layout->addWidget(m_result, 1);
    layout->addLayout(copyRow);

    // Only the two kind buttons, 转为大写 and 扩展组合 are wired, since they are the only inputs
    // ApplyEnabling reads. Clicking 英文字母 also unchecks 阿拉伯数字 through the exclusive group.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_letters), static_cast<QAbstractButton*>(m_numbers),
          static_cast<QAbstractButton*>(m_upper), static_cast<QAbstractButton*>(m_wrap)})
        connect(button, &QAbstractButton::clicked, this, &SequenceTextWindow::ApplyEnabling);
    connect(m_question, &QPushButton::clicked, this, [this] {
        CurrentPrompter().Inform(
            this, windowTitle(),
            QStringLiteral("扩展组合的话， <序列>  代表生成的序列值，你可以在左右添加其他内容！"));
    });
    connect(m_generate, &QPushButton::clicked, this, &SequenceTextWindow::Generate);
}

void SequenceTextWindow::ApplyEnabling() {
    // The options form two exclusive sets. 到金额 and 到繁体 are enabled only for numbers in upper case;
    // 零位数 and 数位相同 only for numbers not in upper case. Choosing letters disables all four. 扩展组合
    // alone drives the template box and its ? button.
    const bool numerals = m_numbers->isChecked() && m_upper->isChecked();
    m_amount->setEnabled(numerals);
    m_formal->setEnabled(numerals);
    const bool digits = m_numbers->isChecked() && !m_upper->isChecked();
    m_zeros->setEnabled(digits);
    m_fixedWidth->setEnabled(digits);
    m_template->setEnabled(m_wrap->isChecked());
    m_question->setEnabled(m_wrap->isChecked());
}

void SequenceTextWindow::Generate() {
    SequenceOptions options;
    options.start = BoxNumber(m_start);
    options.step = BoxNumber(m_step);
    options.end = BoxNumber(m_end);
    options.letters = m_letters->isChecked();
    options.zeroCount = BoxInt(m_zeros);
    options.fixedWidth = m_fixedWidth->isChecked();
    options.upperCase = m_upper->isChecked();
    options.formalNumerals = m_formal->isChecked();
    options.amountForm = m_amount->isChecked();
    // Without 扩展组合 the template is the bare <序列> marker, so each item is the sequence value alone.
    options.templ = m_wrap->isChecked() ? BoxText(m_template) : std::string("<序列>");
    // The typed separator passes through SequenceSeparator before joining; per the box's own
    // comment, a typed \n stands for a line break.
    JoinedItems result{SequenceSeparator(BoxText(m_separator))};
    const Status status =
        SequenceItems(options, [&](std::string_view item) { return result.Add(item); });
    // On failure the previous result stays in the box and only the message is shown.
    if (!status) {
        CurrentPrompter().Warn(this, windowTitle(), Q(status.Message()));
        return;
    }
    ShowText(m_result, result.text);
}

RandomTimeWindow::RandomTimeWindow(SettingsFile& settings, QWidget* parent)
    : TextToolWindow(settings, QStringLiteral("RandomTimeWindow"), QStringLiteral("随机时间生成器"),
                     QStringLiteral("随机时间生成器"), parent) {
    BuildControls();
    RestoreControls();
}

void RandomTimeWindow::BuildControls() {
    // For each unit: its label, the names of its from and to boxes, and their default low and high
    // values.
    struct Bound {
        const char* unit;
        const char* from;
        const char* to;
        const char* low;
        const char* high;
    };
    const Bound bounds[] = {{"年", "编辑框年1", "编辑框年2", "2005", "2012"},
                            {"月", "编辑框月1", "编辑框月2", "1", "12"},
                            {"日", "编辑框日1", "编辑框日2", "1", "28"},
                            {"时", "编辑框时1", "编辑框时2", "0", "23"},
                            {"分", "编辑框分1", "编辑框分2", "0", "59"},
                            {"秒", "编辑框秒1", "编辑框秒2", "0", "59"}};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        const QString unit = QString::fromUtf8(bounds[i].unit);
        // m_bounds holds the pairs flat, with unit i using index 2i for from and 2i+1 for to. For
        // example, 月 uses m_bounds[2] and m_bounds[3].
        m_bounds[2 * i] = LineBox(bounds[i].from, QString::fromUtf8(bounds[i].low));
        m_bounds[2 * i + 1] = LineBox(bounds[i].to, QString::fromUtf8(bounds[i].high));
        m_bounds[2 * i]->setAccessibleName(unit + QStringLiteral("从"));
        m_bounds[2 * i + 1]->setAccessibleName(unit + QStringLiteral("到"));
        grid->addWidget(Label(unit + u'：', m_bounds[2 * i]), i, 0);
        grid->addWidget(m_bounds[2 * i], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("-"), this), i, 2);
        grid->addWidget(m_bounds[2 * i + 1], i, 3);
    }
    m_templates = TextBox("编辑框时间模板");
    // The templates box is filled from DefaultTimeTemplates here, before the constructor calls
    // RestoreControls.
    ShowText(m_templates, DefaultTimeTemplates());
    m_templates->setAccessibleName(QStringLiteral("时间模板"));
    auto* group = new QGroupBox(QStringLiteral("设置生成时的时间模板(一行一条随机)"), this);
    QPushButton* help = Button("按钮2", QStringLiteral("?"));
    help->setAccessibleName(QStringLiteral("时间模板帮助"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_templates, 1);
    groupLayout->addWidget(help, 0, Qt::AlignTop);
    m_count = LineBox("编辑框生成数", QStringLiteral("100"));
    m_generate = Button("按钮生成", QStringLiteral("生成"));
    m_result = TextBox("编辑框生成结果");

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(group, 1);
    auto* run = new QHBoxLayout;
    run->addWidget(Label(QStringLiteral("生成数："), m_count));
    run->addWidget(m_count);
    run->addWidget(m_generate);
    run->addStretch(1);
    run->addWidget(CopyButton("按钮复制", QStringLiteral("复制"), m_result));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(run);
    layout->addWidget(m_result, 1);
    connect(help, &QPushButton::clicked, this, &RandomTimeWindow::ShowTimeHelp);
    connect(m_generate, &QPushButton::clicked, this, &RandomTimeWindow::Generate);
}

void RandomTimeWindow::ShowTimeHelp() {
    ShowHelp({QStringLiteral("一行一个时间模板，程序会随机取某行的模板生成时间"), QString(),
              QStringLiteral("可用固定元符组合时间模板。如："), QString(),
              QStringLiteral("<年><月><日><时><分><秒>"),
              QStringLiteral("<中年><中月><中日><中时><中分><中秒>"), QString(),
              QStringLiteral("<年>引用了一个随机幅度的年值，如 2008，其他以此类推"),
              QStringLiteral("<中年>引用了一个随机幅度的中文年值，如二零零八，其他以此类推")});
}

void RandomTimeWindow::Generate() {
    RandomTimeOptions options;
    options.templates = BoxText(m_templates);
    TimeParams& r = options.ranges;
    // fields must follow the m_bounds order, year through second with min before max. The loop
    // below also relies on m_bounds holding as many boxes as fields has entries, twelve.
    int* fields[] = {&r.yearMin,   &r.yearMax,   &r.monthMin,  &r.monthMax,
                     &r.dayMin,    &r.dayMax,    &r.hourMin,   &r.hourMax,
                     &r.minuteMin, &r.minuteMax, &r.secondMin, &r.secondMax};
    for (std::size_t i = 0; i < m_bounds.size(); ++i) *fields[i] = BoxInt(m_bounds[i]);
    options.count = BoxNumber(m_count);
    std::string result;
    // Unlike RandomTextWindow, this sink has no stop check and the run is not bracketed by
    // BeginRun.
    const Status status = RandomTimes(options, Random(), AppendLines(result));
    // A failed Status keeps the old result in place and only shows the message.
    if (!status) {
        CurrentPrompter().Warn(this, windowTitle(), Q(status.Message()));
        return;
    }
    ShowText(m_result, result);
}

}  // namespace proseloom
