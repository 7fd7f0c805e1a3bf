/*
 * Describes the element editing panel as a fixed table of controls, one per PanelControl in enum
 * order, and converts between the panel's state and an element's parameter string. Each page
 * (element type) has an ordered list of field sources: a single edit box or check box, or a radio
 * group read as one value. ReadPanel reads and formats those fields; FillPanel splits a string
 * into them and sets the controls, then ApplyPanelRules recomputes the enabled flags from the
 * checked controls. Saving goes through CheckPanelForSave, which round-trips the string to catch
 * separator text inside boxes and enforces the byte limit.
 */
#include "core/records/element_panel.h"

#include <vector>

#include "core/textio/text_files.h"

namespace proseloom {

namespace {

using C = PanelControl;
using K = PanelControlKind;
using T = ElementType;

// Group numbers tie radio buttons together, and Choose unchecks every control that shares one.
// Check boxes and edit boxes carry group 0.
constexpr int kSplitGroup = 1;
constexpr int kSeparatorGroup = 2;
constexpr int kCycleGroup = 3;
constexpr int kFormGroup = 4;
constexpr int kSourceGroup = 5;

// The default time templates, one per line, with CR LF between them.
constexpr std::string_view kInitialTemplates =
    "<年>-<月>-<日> <时>:<分>:<秒>\r\n<年>/<月>/<日> <时>:<分>:<秒>\r\n"
    "<年>.<月>.<日> <时>-<分>-<秒>\r\n<中年>年<中月>月<中日>日<中时>时<中分>分<中秒>秒";

constexpr PanelControlInfo Edit(C id, T page, std::string_view name, std::string_view caption,
                                std::string_view initial) {
    return {id, page, K::Edit, name, caption, initial};
}

constexpr PanelControlInfo Check(C id, T page, std::string_view name, std::string_view caption,
                                 bool checked = false, bool rules = false) {
    return {id, page, K::Check, name, caption, {}, checked, 0, rules};
}

constexpr PanelControlInfo Radio(C id, T page, std::string_view name, std::string_view caption,
                                 int group, bool checked, bool rules) {
    return {id, page, K::Radio, name, caption, {}, checked, group, rules};
}

// Entries must follow the PanelControl enum order, because PanelControlInfoOf indexes this table
// by id; TableInOrder enforces that at compile time.
constexpr std::array<PanelControlInfo, kPanelControlCount> kControls = {{
    Radio(C::SymbolSplit, T::Text, "单选框符号分割", "符号分割", kSplitGroup, true, true),
    Radio(C::StrideSplit, T::Text, "单选框步幅取字", "步幅取字", kSplitGroup, false, true),
    Radio(C::LineBreak, T::Text, "单选框换行", "换行", kSeparatorGroup, true, true),
    Radio(C::Specified, T::Text, "单选框指定", "指定", kSeparatorGroup, false, true),
    Edit(C::Separators, T::Text, "编辑框分割符", "", "。|！|\\n"),
    Edit(C::StrideMin, T::Text, "编辑框最少", "最少", "2"),
    Edit(C::StrideMax, T::Text, "编辑框最多", "最多", "4"),
    Radio(C::Sequential, T::Text, "单选框顺序", "顺序", kCycleGroup, false, false),
    Radio(C::RandomCycle, T::Text, "单选框随机", "随机", kCycleGroup, false, false),
    Radio(C::AdvancedRandom, T::Text, "单选框高级随机", "高级随机", kCycleGroup, true, false),
    Check(C::DistinctPerUse, T::Text, "选择框调用不同", "调用不同"),
    Check(C::PathList, T::Text, "选择框路径列表", "路径列表"),
    Check(C::SleepWhenDone, T::Text, "选择框调完休眠", "调完休眠"),
    Check(C::Repeat, T::Text, "选择框复调", "复调次数：", false, true),
    Edit(C::RepeatMin, T::Text, "编辑框复调最少", "", "3"),
    Edit(C::RepeatMax, T::Text, "编辑框复调最多", "-", "5"),
    Edit(C::RepeatSeparator, T::Text, "编辑框复调间隔", "复调间隔符：", "<br>"),
    Check(C::TrimBlocks, T::Text, "选择框首尾空", "首尾空", true),
    Check(C::DropEmpty, T::Text, "选择框有内容", "有内容", true),

    Edit(C::LengthMin, T::Random, "编辑框最少位数", "最少位数：", "8"),
    Edit(C::LengthMax, T::Random, "编辑框最多位数", "最多位数：", "8"),
    Check(C::Digits, T::Random, "选择框数字", "数字", false, true),
    Check(C::LowerLetters, T::Random, "选择框小字母", "小字母", true, true),
    Check(C::UpperLetters, T::Random, "选择框大字母", "大字母", true, true),
    Check(C::Chinese, T::Random, "选择框汉字", "汉字", false, true),
    Check(C::MostCommon, T::Random, "选择框最常用", "最常用", true),
    Check(C::Common, T::Random, "选择框常用", "常用"),
    Check(C::LessCommon, T::Random, "选择框次常用", "次常用"),
    Check(C::Surnames, T::Random, "选择框百家姓", "百家姓"),
    Check(C::ToTraditional, T::Random, "选择框转繁体", "转繁体"),
    Check(C::ToFullWidth, T::Random, "选择框转全角", "转全角"),

    Edit(C::Start, T::Numbering, "编辑框起始值", "起始值：", "1"),
    Edit(C::Step, T::Numbering, "编辑框间隔值", "间隔值：", "1"),
    Radio(C::DigitForm, T::Numbering, "单选框数字", "阿拉伯数字", kFormGroup, true, true),
    Radio(C::LetterForm, T::Numbering, "单选框字母", "英文字母", kFormGroup, false, true),
    Edit(C::ZeroCount, T::Numbering, "编辑框零位数", "零位数：", "3"),
    Check(C::FixedWidth, T::Numbering, "选择框数位相同", "数位相同", true),
    Check(C::UpperCase, T::Numbering, "选择框转为大写", "转为大写", false, true),
    Check(C::FormalNumerals, T::Numbering, "选择框到繁体", "到繁体"),
    Check(C::AmountForm, T::Numbering, "选择框到金额", "到金额"),

    Edit(C::Minimum, T::Number, "编辑框最小值", "最小值：", "8"),
    Edit(C::Maximum, T::Number, "编辑框最大值", "最大值：", "800"),
    Check(C::ToChinese, T::Number, "选择框到汉字", "到汉字", false, true),
    Check(C::NumberFormalNumerals, T::Number, "选择框到繁体s", "到繁体"),
    Check(C::NumberAmountForm, T::Number, "选择框到金额s", "到金额"),

    Radio(C::SystemTime, T::Time, "单选框系统时间", "系统时间", kSourceGroup, true, false),
    Radio(C::RandomTime, T::Time, "单选框随机时间", "随机时间", kSourceGroup, false, false),
    {C::Templates, T::Time, K::MultiLineEdit, "编辑框时间模板", "时间模板：", kInitialTemplates},
    Edit(C::YearMin, T::Time, "编辑框年1", "年：", "2005"),
    Edit(C::YearMax, T::Time, "编辑框年2", "-", "2012"),
    Edit(C::MonthMin, T::Time, "编辑框月1", "月：", "1"),
    Edit(C::MonthMax, T::Time, "编辑框月2", "-", "12"),
    Edit(C::DayMin, T::Time, "编辑框日1", "日：", "1"),
    Edit(C::DayMax, T::Time, "编辑框日2", "-", "28"),
    Edit(C::HourMin, T::Time, "编辑框时1", "时：", "0"),
    Edit(C::HourMax, T::Time, "编辑框时2", "-", "23"),
    Edit(C::MinuteMin, T::Time, "编辑框分1", "分：", "0"),
    Edit(C::MinuteMax, T::Time, "编辑框分2", "-", "59"),
    Edit(C::SecondMin, T::Time, "编辑框秒1", "秒：", "0"),
    Edit(C::SecondMax, T::Time, "编辑框秒2", "-", "59"),
}};

constexpr bool TableInOrder() {
    for (std::size_t i = 0; i < kControls.size(); ++i)
        if (static_cast<std::size_t>(kControls[i].id) != i) return false;
    return true;
}
static_assert(TableInOrder(), "the control table must follow the PanelControl order");

// A field written from a radio group: the value of the chosen button; with none of the listed
// buttons chosen, the box's text when there is a box, else `readOther`. Filling chooses the
// button whose value the field holds, else `fillOther` (giving the box the field) or none.
struct Option {
    PanelControl button;
    std::string_view value;
};

struct Choice {
    std::vector<Option> options;
    std::string_view readOther;
    std::optional<PanelControl> fillOther;
    std::optional<PanelControl> box;
};

// With neither split button checked, reading gives "1". A value matching neither option fills as
// symbol split.
const Choice kSplitChoice{{{C::SymbolSplit, "0"}, {C::StrideSplit, "1"}}, "1", C::SymbolSplit, {}};
// The line-break button reads as CR LF; otherwise the Separators box text is the field. Example:
// the field "。|！" checks Specified and puts "。|！" in the box, while "\r\n" checks LineBreak and
// leaves the box as it was.
const Choice kSeparatorChoice{{{C::LineBreak, "\r\n"}}, "", C::Specified, C::Separators};
// This group has no fillOther, so an unknown value unchecks all three buttons, and reading the
// panel back then gives "2".
const Choice kCycleChoice{
    {{C::AdvancedRandom, "0"}, {C::RandomCycle, "1"}, {C::Sequential, "2"}}, "2", {}, {}};
const Choice kFormChoice{{{C::DigitForm, "0"}, {C::LetterForm, "1"}}, "1", C::DigitForm, {}};
const Choice kSourceChoice{{{C::SystemTime, "0"}, {C::RandomTime, "1"}}, "1", C::SystemTime, {}};

// One field of a parameter string: an edit box, a check box or a radio group.
struct FieldSource {
    PanelControl control = C::Count;
    const Choice* choice = nullptr;

    // The constructors are not explicit, so the page lists below can mix plain controls and
    // choices in one braced list.
    FieldSource(PanelControl c) : control(c) {}
    FieldSource(const Choice& c) : choice(&c) {}
};

// The fields of each page's string in order, indexed by the type code.
const std::vector<FieldSource>& PageFields(ElementType page) {
    // Each vector's order is the field order of that page's string, and its array position is the
    // type code. Reordering either list changes which control each field of an existing string
    // fills.
    static const std::array<std::vector<FieldSource>, 5> pages = {{
        {kSplitChoice, kSeparatorChoice, C::StrideMin, C::StrideMax, kCycleChoice,
         C::DistinctPerUse, C::PathList, C::SleepWhenDone, C::Repeat, C::RepeatMin, C::RepeatMax,
         C::RepeatSeparator, C::TrimBlocks, C::DropEmpty},
        {C::LengthMin, C::LengthMax, C::Digits, C::LowerLetters, C::UpperLetters, C::Chinese,
         C::MostCommon, C::Common, C::LessCommon, C::Surnames, C::ToTraditional, C::ToFullWidth},
        {C::Start, C::Step, kFormChoice, C::ZeroCount, C::FixedWidth, C::UpperCase,
         C::FormalNumerals, C::AmountForm},
        {C::Minimum, C::Maximum, C::ToChinese, C::NumberFormalNumerals, C::NumberAmountForm},
        {kSourceChoice, C::Templates, C::YearMin, C::YearMax, C::MonthMin, C::MonthMax, C::DayMin,
         C::DayMax, C::HourMin, C::HourMax, C::MinuteMin, C::MinuteMax, C::SecondMin, C::SecondMax},
    }};
    const auto index = static_cast<std::size_t>(page);
    // A code past the last page falls back to the first page's fields.
    return index < pages.size() ? pages[index] : pages[0];
}

// Clears every button of the group, then checks the chosen one; an empty button leaves the whole
// group unchecked.
void Choose(ElementPanelState& state, int group, std::optional<PanelControl> button) {
    for (const PanelControlInfo& info : kControls)
        if (info.radioGroup == group) state[info.id].checked = false;
    if (button) state[*button].checked = true;
}

std::string ReadChoice(const ElementPanelState& state, const Choice& choice) {
    // The first checked option wins; after that, the box text, and only without a box, readOther.
    for (const Option& option : choice.options)
        if (state[option.button].checked) return std::string(option.value);
    if (choice.box) return state[*choice.box].text;
    return std::string(choice.readOther);
}

void FillChoice(ElementPanelState& state, const Choice& choice, const std::string& field) {
    // The group is taken from the first option's button, so every Choice must list at least one
    // option.
    const int group = PanelControlInfoOf(choice.options.front().button).radioGroup;
    for (const Option& option : choice.options) {
        if (field == option.value) return Choose(state, group, option.button);
    }
    Choose(state, group, choice.fillOther);
    if (choice.box) state[*choice.box].text = field;
}

std::string ReadField(const ElementPanelState& state, const FieldSource& source) {
    if (source.choice) return ReadChoice(state, *source.choice);
    if (PanelControlInfoOf(source.control).kind == K::Check)
        return std::string(LogicalText(state[source.control].checked));
    return state[source.control].text;
}

void FillField(ElementPanelState& state, const FieldSource& source, const std::string& field) {
    if (source.choice) return FillChoice(state, *source.choice, field);
    if (PanelControlInfoOf(source.control).kind == K::Check)
        state[source.control].checked = ReadLogicalText(field);
    else
        state[source.control].text = field;
}

std::vector<std::string> ReadFields(const ElementPanelState& state, ElementType page) {
    std::vector<std::string> fields;
    for (const FieldSource& source : PageFields(page)) fields.push_back(ReadField(state, source));
    return fields;
}

// The control a field's text comes from: the box of a radio group that has one.
PanelControl FieldControl(const FieldSource& source) {
    if (!source.choice) return source.control;
    // Error messages name a group by its box when it has one, otherwise by its first button.
    return source.choice->box.value_or(source.choice->options.front().button);
}

void SetEnabled(ElementPanelState& state, std::initializer_list<PanelControl> controls,
                bool enabled) {
    for (PanelControl id : controls) state[id].enabled = enabled;
}

std::string_view WithoutKindPrefix(std::string_view name) {
    for (std::string_view prefix : {"编辑框", "选择框", "单选框"})
        if (name.starts_with(prefix)) return name.substr(prefix.size());
    return name;
}

}  // namespace

std::span<const PanelControlInfo, kPanelControlCount> PanelControls() { return kControls; }

const PanelControlInfo& PanelControlInfoOf(PanelControl id) {
    return kControls[static_cast<std::size_t>(id)];
}

// Example: the caption "最少位数：" gives "最少位数". The caption "-" of RepeatMax falls back to its name
// "编辑框复调最多", which gives "复调最多".
std::string ReadableControlName(const PanelControlInfo& info) {
    std::string_view caption = info.caption;
    if (caption.ends_with("：")) caption.remove_suffix(std::string_view("：").size());
    if (caption.empty() || caption == "-") return std::string(WithoutKindPrefix(info.name));
    return std::string(caption);
}

// Starts from each control's initial text and check, then derives the enabled flags, so a fresh
// panel is enabled the same way as one after a fill.
ElementPanelState InitialPanelState() {
    ElementPanelState state;
    for (const PanelControlInfo& info : kControls) {
        state[info.id].text = std::string(info.initialText);
        state[info.id].checked = info.initiallyChecked;
    }
    ApplyPanelRules(state);
    return state;
}

std::optional<ElementType> PanelPageForType(std::int64_t typeCode) {
    return ElementTypeFromCode(typeCode);
}

std::string ReadPanel(const ElementPanelState& state, ElementType page) {
    return FormatElementParams(ReadFields(state, page), page);
}

// Fields past the end of the string are filled with an empty string, and extra fields beyond the
// page's list are ignored.
void FillPanel(ElementPanelState& state, std::string_view text, ElementType type) {
    state.page = type;
    const std::vector<std::string> fields = SplitParamFields(text);
    const std::vector<FieldSource>& sources = PageFields(type);
    for (std::size_t i = 0; i < sources.size(); ++i)
        FillField(state, sources[i], i < fields.size() ? fields[i] : std::string());
    ApplyPanelRules(state);
}

// Returns false and leaves the state untouched when the code names no known type.
bool FillPanel(ElementPanelState& state, std::string_view text, std::int64_t typeCode) {
    const std::optional<ElementType> page = PanelPageForType(typeCode);
    if (!page) return false;
    FillPanel(state, text, *page);
    return true;
}

// The order of these steps matters: the Separators line reads Specified's enabled flag, which the
// line before it has just set.
void ApplyPanelRules(ElementPanelState& state) {
    auto on = [&state](PanelControl id) { return state[id].checked; };
    SetEnabled(state, {C::StrideMin, C::StrideMax}, !on(C::SymbolSplit));
    SetEnabled(state, {C::LineBreak, C::Specified, C::PathList, C::TrimBlocks, C::DropEmpty},
               !on(C::StrideSplit));
    state[C::Separators].enabled = state[C::Specified].enabled && on(C::Specified);
    SetEnabled(state, {C::RepeatMin, C::RepeatMax, C::RepeatSeparator}, on(C::Repeat));
    SetEnabled(state, {C::MostCommon, C::Common, C::LessCommon, C::Surnames, C::ToTraditional},
               on(C::Chinese));
    // Full-width conversion applies only when at least one of the digit and letter classes is
    // checked.
    state[C::ToFullWidth].enabled = on(C::Digits) || on(C::LowerLetters) || on(C::UpperLetters);
    // Letter form disables both the numeral conversions and the zero padding. In digit form,
    // UpperCase chooses between the numeral conversions (on) and the zero-padding controls (off).
    const bool letters = on(C::LetterForm);
    SetEnabled(state, {C::FormalNumerals, C::AmountForm}, !letters && on(C::UpperCase));
    SetEnabled(state, {C::ZeroCount, C::FixedWidth}, !letters && !on(C::UpperCase));
    SetEnabled(state, {C::NumberFormalNumerals, C::NumberAmountForm}, on(C::ToChinese));
}

Status CheckPanelForSave(const ElementPanelState& state, ElementType page) {
    const std::vector<FieldSource>& sources = PageFields(page);
    const std::vector<std::string> fields = ReadFields(state, page);
    const std::string text = FormatElementParams(fields, page);
    // A box text holding the separator, or ending in its first part, moves every later field.
    const std::vector<std::string> back = SplitParamFields(text);
    // Any field that does not come back from the split unchanged is reported. The message names
    // the control of the first such field, which can sit after the box that actually holds the
    // separator.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i < back.size() && back[i] == fields[i]) continue;
        return Status::Failure(ReadableControlName(PanelControlInfoOf(FieldControl(sources[i]))) +
                               "中不能含有字段分隔符“┊?┊”，末尾也不能是“┊?”");
    }
    // The limit counts bytes of the text converted to GB18030, not its UTF-8 length.
    const std::size_t size = Utf8ToGb18030(text).size();
    if (size > kMaxElementParamsBytes) {
        return Status::Failure("元素参数太长：最多 " + std::to_string(kMaxElementParamsBytes) +
                               " 字节，这些设置写出来有 " + std::to_string(size) +
                               " 字节，请删减时间模板等文字");
    }
    return {};
}

Result<std::string> PanelParamsForSave(const ElementPanelState& state, ElementType page) {
    // A failure is passed on as is. On success, reading again gives the same text the check
    // formatted, since the state is unchanged.
    if (Status status = CheckPanelForSave(state, page); !status) return status;
    return ReadPanel(state, page);
}

// The panel is filled from params and read back. canonicalParams is set only when the panel's own
// reading differs from params, for example when missing trailing fields come back filled in.
PanelSelection SelectElementInPanel(ElementPanelState& state, std::string_view params,
                                    std::int64_t typeCode) {
    PanelSelection selection;
    selection.shown = FillPanel(state, params, typeCode);
    if (!selection.shown) return selection;
    std::string canonical = ReadPanel(state, state.page);
    if (canonical != params) selection.canonicalParams = std::move(canonical);
    return selection;
}

}  // namespace proseloom
