/*
 * Builds the title settings box from five groups laid out in a grid, giving each control a fixed
 * object name under which the settings file saves and loads it. The word lists live in the tags of
 * three buttons and are edited through the text dialog. The location radios drive ApplyRules,
 * which enables only the controls that matter for the chosen mode and sets the box caption, and
 * they drive modeChanged, which reports the new mode; Load repeats both because loading may not
 * toggle a radio.
 */
#include "gui/corepanel/title_settings_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/workspace/workspace.h"
#include "gui/common/accessibility.h"
#include "gui/common/control_persistence.h"
#include "gui/common/text_input_dialog.h"

namespace proseloom {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

struct WordListInfo {
    const char* button;
    const char* caption;
    const char* prompt;
};

// Indexed by WordList, so the rows must keep the enum's order: Insert, Left, Right.
constexpr WordListInfo kWordLists[] = {
    {"按钮插入词组", "词组..", "输入词组："},
    {"按钮左边词组", "左边词组", "输入左边词组："},
    {"按钮右边词组", "右边词组", "输入右边词组："},
};

const WordListInfo& InfoOf(WordList list) { return kWordLists[static_cast<int>(list)]; }

// The box caption that tells where the path of the bottom bar goes, by mode.
const char* ModeCaption(OutputMode mode) {
    // ToFolder breaks out to the caption after the switch, and so does any value outside the three
    // cases.
    switch (mode) {
        case OutputMode::SingleFile:
            return "生成到单个文件：在主界面最下方输入文件路径";
        case OutputMode::SiteGroup:
            return "生成到递变站群：输入递变路径，可引用<标题>，* 代表递进值";
        case OutputMode::ToFolder:
            break;
    }
    return "生成到目录：在主界面最下方输入保存目录";
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool checked = false) {
    auto* box = new QCheckBox(Q(caption), parent);
    box->setObjectName(Q(name));
    box->setChecked(checked);
    return box;
}

QRadioButton* Radio(QButtonGroup* group, int id, const char* name, const char* caption) {
    // Made without a parent and reparented once its row's layout is set on a group box. The id
    // given here is what checkedId returns later.
    auto* radio = new QRadioButton(Q(caption));
    radio->setObjectName(Q(name));
    group->addButton(radio, id);
    return radio;
}

QLineEdit* Edit(const char* name, const char* text, int chars = 4) {
    auto* edit = new QLineEdit(Q(text));
    edit->setObjectName(Q(name));
    // The width fits chars digits plus two more and 8 pixels: with a 7-pixel-wide 0 and the
    // default of 4 chars, 7 × 6 + 8 = 50 pixels.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2) + 8);
    return edit;
}

// A label whose buddy is the edit box, so the box is named after it.
QLabel* Label(const char* text, QWidget* buddy) {
    auto* label = new QLabel(Q(text));
    label->setBuddy(buddy);
    return label;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* widget : widgets) row->addWidget(widget);
    // The trailing stretch keeps each row's widgets packed to the left.
    row->addStretch();
    return row;
}

QGroupBox* Group(const char* caption, QLayout* layout) {
    auto* group = new QGroupBox(Q(caption));
    // The caption doubles as the group's object name.
    group->setObjectName(Q(caption));
    group->setLayout(layout);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(2);
    return group;
}

}  // namespace

TitleSettingsBox::TitleSettingsBox(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("分组框标题"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setSpacing(4);
    // Source, length and decoration stack in the first column; location spans the first two rows
    // of the second column, with the duplicate and encoding choices below it.
    grid->addWidget(BuildSource(), 0, 0);
    grid->addWidget(BuildLength(), 1, 0);
    grid->addWidget(BuildDecoration(), 2, 0);
    grid->addWidget(BuildLocation(), 0, 1, 2, 1);
    auto* choices = new QVBoxLayout;
    choices->addWidget(BuildChoice(
        "重复标题", new QButtonGroup(this),
        {{"单选框跳过重复", "跳过"}, {"单选框重命名", "重命名"}, {"单选框覆盖", "覆盖"}}));
    choices->addWidget(
        BuildChoice("文章编码", new QButtonGroup(this),
                    {{"单选框GBK", "GBK"}, {"单选框UTF8", "UTF-8"}, {"单选框Unicode", "Unicode"}}));
    grid->addLayout(choices, 2, 1);
    // Given more room than it needs, the box keeps its groups together at the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    setAutoFillBackground(true);  // opaque: nothing behind it shows through
    // idToggled fires for the button turned off as well as for the one turned on; reacting only to
    // on handles each change once.
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on) return;
        ApplyRules();
        emit modeChanged(Mode());
    });
    // The folder-count edit depends on this check box, so toggling it runs the rules again.
    connect(findChild<QCheckBox*>(QStringLiteral("选择框多目录")), &QCheckBox::toggled, this,
            &TitleSettingsBox::ApplyRules);
    // Sets the initial enabled states and caption. It must come after every group is in the grid,
    // because ApplyRules finds controls by name among the box's descendants.
    ApplyRules();
    SetAccessibleNames(this);
}

QWidget* TitleSettingsBox::BuildSource() {
    auto* sources = new QButtonGroup(this);
    auto* minimum = Edit("编辑框随机提取最少字数", "10");
    auto* layout = new QVBoxLayout;
    layout->addLayout(Row({Radio(sources, 0, "单选框文章首行", "文章首行"),
                           Radio(sources, 1, "单选框随机一句", "随机提取"),
                           Label("最少字数：", minimum), minimum}));
    layout->addLayout(Row({Check(this, "选择框删除标题", "将标题从文章中删除"),
                           Check(this, "选择框清除符号", "清除标题中所有符号")}));
    // The first line of the article is the default title source.
    sources->button(0)->setChecked(true);
    return Group("标题来源", layout);
}

QWidget* TitleSettingsBox::BuildLength() {
    auto* cut = new QButtonGroup(this);
    auto* shortest = Edit("编辑框字数最少", "30");
    auto* longest = Edit("编辑框字数最多", "50");
    auto* limit = Edit("编辑框字数", "200");
    auto* layout = new QVBoxLayout;
    layout->addLayout(
        Row({Check(this, "选择框字数随机", "字数随机"), shortest, new QLabel(Q("到")), longest}));
    layout->addLayout(
        Row({Check(this, "选择框字数超出", "检测字数超出", true), limit,
             Radio(cut, 0, "单选框截取标题", "截取标题"), Radio(cut, 1, "单选框跳过", "跳过")}));
    cut->button(0)->setChecked(true);
    return Group("标题长度", layout);
}

QWidget* TitleSettingsBox::BuildDecoration() {
    auto wordButton = [this](WordList list) {
        const WordListInfo& info = InfoOf(list);
        auto* button = new QPushButton(Q(info.caption));
        button->setObjectName(Q(info.button));
        connect(button, &QPushButton::clicked, this, [this, list] { EditWords(list); });
        return button;
    };
    auto* pattern = Edit("编辑框插入组合", "<b>?</b>", 8);
    auto* fewest = Edit("编辑框次数1", "2", 2);
    auto* most = Edit("编辑框次数2", "4", 2);
    auto* layout = new QVBoxLayout;
    layout->addLayout(
        Row({Check(this, "选择框清空原标题", "清空原标题"),
             Check(this, "选择框随机位置插入词", "随机位置插入词"), wordButton(WordList::Insert)}));
    layout->addLayout(Row({Check(this, "选择框同时插入文章", "同时插入文章"),
                           Check(this, "选择框避开标签", "避开标签")}));
    layout->addLayout(Row({Label("组合：", pattern), pattern, Label("随机：", fewest), fewest,
                           new QLabel(Q("到")), most, new QLabel(Q("次"))}));
    layout->addLayout(Row({Check(this, "选择框左右插入词", "左右插入词"),
                           Check(this, "选择框或左或右", "或左或右"), wordButton(WordList::Left),
                           wordButton(WordList::Right)}));
    return Group("标题处理", layout);
}

QWidget* TitleSettingsBox::BuildLocation() {
    m_modes = new QButtonGroup(this);
    auto* counters = new QButtonGroup(this);
    auto* folders = Edit("编辑框目录数", "100");
    auto* start = Edit("编辑框递进起始值", "1");
    auto* layout = new QVBoxLayout;
    layout->addLayout(Row({Radio(m_modes, 0, "单选框生成到目录", "生成到目录")}));
    layout->addLayout(Row({Check(this, "选择框多目录", "同时生成目录数："), folders}));
    layout->addLayout(Row({Radio(m_modes, 1, "单选框生成单文件", "生成到单个文件（累加）")}));
    layout->addLayout(Row({Radio(m_modes, 2, "单选框生成到递变站群", "生成到递变站群")}));
    layout->addLayout(
        Row({Radio(counters, 0, "单选框递进字母", "字母"),
             Radio(counters, 1, "单选框递进数字", "数字"), Label("起始值：", start), start}));
    layout->addStretch();
    // Folder output and numeric counters are the defaults.
    m_modes->button(0)->setChecked(true);
    counters->button(1)->setChecked(true);
    return Group("生成位置", layout);
}

QWidget* TitleSettingsBox::BuildChoice(
    const char* caption, QButtonGroup* group,
    std::initializer_list<std::pair<const char*, const char*>> radios) {
    auto* row = new QHBoxLayout;
    int id = 0;
    // Ids count up from 0 in the order given, and the first choice starts checked.
    for (auto [name, text] : radios) row->addWidget(Radio(group, id++, name, text));
    row->addStretch();
    group->button(0)->setChecked(true);
    return Group(caption, row);
}

OutputMode TitleSettingsBox::Mode() const {
    const int id = m_modes->checkedId();
    // -1 means no radio is checked and falls back to ToFolder. Any other id is taken directly as
    // the OutputMode value, so the ids 0, 1 and 2 in BuildLocation must follow the enum's order.
    return id < 0 ? OutputMode::ToFolder : static_cast<OutputMode>(id);
}

QAbstractButton* TitleSettingsBox::WordButton(WordList list) const {
    // The button is found by the object name listed in kWordLists.
    return findChild<QAbstractButton*>(Q(InfoOf(list).button));
}

QString TitleSettingsBox::Words(WordList list) const { return ControlTag(WordButton(list)); }

void TitleSettingsBox::SetWords(WordList list, const QString& text) {
    // Widgets keep lone LF, as the settings file hands texts back; saving writes CR LF.
    QString words = text;
    // For example a\r\nb becomes a\nb, and text that already uses LF passes through unchanged.
    SetControlTag(WordButton(list), words.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TitleSettingsBox::EditWords(WordList list) {
    TextRequest request;
    request.prompt = Q(InfoOf(list).prompt);
    request.startText = Words(list);
    const TextResult result = ShowTextDialog(request, this);
    // A cancelled dialog leaves the list untouched.
    if (result.confirmed) SetWords(list, result.text);
}

void TitleSettingsBox::Save(SettingsFile& settings) {
    // Every control in the box is written by object name under the core panel's section.
    SaveControls(settings, this, {QString::fromUtf8(kCorePanelSection), this, {}, false});
}

void TitleSettingsBox::Load(SettingsFile& settings) {
    LoadControls(settings, this, {QString::fromUtf8(kCorePanelSection), this, {}, false});
    // Loading may leave the mode as it was, and then idToggled stays silent, so the rules and the
    // signal are applied here either way.
    ApplyRules();
    emit modeChanged(Mode());
}

void TitleSettingsBox::ApplyRules() {
    const OutputMode mode = Mode();
    auto* several = findChild<QCheckBox*>(QStringLiteral("选择框多目录"));
    // Several folders apply only to folder output. The count edit needs the check box to be both
    // enabled and checked, so switching to another mode disables the edit even while the box stays
    // checked.
    several->setEnabled(mode == OutputMode::ToFolder);
    findChild<QWidget*>(QStringLiteral("编辑框目录数"))
        ->setEnabled(several->isEnabled() && several->isChecked());
    for (const char* name : {"单选框递进字母", "单选框递进数字", "编辑框递进起始值"})
        findChild<QWidget*>(Q(name))->setEnabled(mode == OutputMode::SiteGroup);
    setTitle(Q(ModeCaption(mode)));
}

}  // namespace proseloom
