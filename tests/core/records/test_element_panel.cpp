/*
 * Checks the element parameter panel model: the table of controls, the initial state, how stored
 * parameter strings are filled in and read back, which controls the choices disable, and the
 * checks done before saving. A parameter string is a list of fields joined by `kParamSeparator`.
 * `FillPanel` sets one page's controls from such a string and `ReadPanel` writes that page back,
 * and one round trip must already give a canonical string that further round trips leave as it is.
 * `CheckPanelForSave` and `PanelParamsForSave` refuse box texts that would break the field split,
 * and strings longer than the store keeps.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/records/element_panel.h"
#include "core/records/initial_params.h"

namespace proseloom {
namespace {

using C = PanelControl;

// Kept as a `std::string` so it can be joined with `+` in the cases below.
const std::string kSep(kParamSeparator);
// The four time templates of the initial time parameters, one per line with CR LF between them;
// the whole block is a single field.
const std::string kInitialTemplates =
    "<年>-<月>-<日> <时>:<分>:<秒>\r\n<年>/<月>/<日> <时>:<分>:<秒>\r\n"
    "<年>.<月>.<日> <时>-<分>-<秒>\r\n<中年>年<中月>月<中日>日<中时>时<中分>分<中秒>秒";

// Puts the separator between fields only, so {"a", "b"} gives "a" + kSep + "b", {"a"} gives "a"
// and no fields give "".
std::string JoinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? kSep : "") + fields[i];
    return out;
}

// The panel after selecting an element with these parameters.
ElementPanelState Filled(std::string_view params, ElementType type) {
    // Starts from the initial state, so controls on other pages keep their initial values.
    ElementPanelState state = InitialPanelState();
    FillPanel(state, params, type);
    return state;
}

// Returns a set, so the cases can list disabled controls in any order.
std::set<std::string> DisabledOnPage(const ElementPanelState& state, ElementType page) {
    std::set<std::string> names;
    for (const PanelControlInfo& info : PanelControls())
        if (info.page == page && !state[info.id].enabled) names.insert(std::string(info.name));
    return names;
}

// A radio group is tied to the page of its first member; any later member on another page fails.
TEST(PanelControls, NamesAreUniqueAndRadioGroupsStayOnOnePage) {
    std::set<std::string_view> names;
    std::map<int, ElementType> groupPages;
    for (const PanelControlInfo& info : PanelControls()) {
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
        // Belonging to a group (a nonzero `radioGroup`) and being a radio button must always go
        // together.
        EXPECT_EQ(info.radioGroup != 0, info.kind == PanelControlKind::Radio) << info.name;
        if (info.radioGroup == 0) continue;
        auto [it, added] = groupPages.emplace(info.radioGroup, info.page);
        EXPECT_EQ(it->second, info.page) << info.name;
    }
    // Equal counts mean the table lists every control once, with no name shared.
    EXPECT_EQ(names.size(), kPanelControlCount);
}

// The expected names show colons dropped; `YearMax` reads as "年2" next to `YearMin`'s "年", and
// `NumberFormalNumerals` as "到繁体".
TEST(PanelControls, ReadableNamesDropColonsAndStandInForMissingLabels) {
    const struct {
        PanelControl id;
        const char* readable;
    } cases[] = {{C::RepeatSeparator, "复调间隔符"},
                 {C::RepeatMax, "复调最多"},
                 {C::Separators, "分割符"},
                 {C::YearMax, "年2"},
                 {C::YearMin, "年"},
                 {C::Repeat, "复调次数"},
                 {C::StrideMin, "最少"},
                 {C::NumberFormalNumerals, "到繁体"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadableControlName(PanelControlInfoOf(c.id)), c.readable) << c.readable;
}

// Spells out each type's initial string field by field, and requires `InitialElementParams` to
// match what the initial panel reads back.
TEST(InitialPanelState, WritesTheInitialParametersOfEveryType) {
    const struct {
        ElementType type;
        std::vector<std::string> fields;
    } cases[] = {
        {ElementType::Text,
         {"0", "\r\n", "2", "4", "0", "假", "假", "假", "假", "3", "5", "<br>", "真", "真"}},
        {ElementType::Random,
         {"8", "8", "假", "真", "真", "假", "真", "假", "假", "假", "假", "假"}},
        {ElementType::Numbering, {"1", "1", "0", "3", "真", "假", "假", "假"}},
        {ElementType::Number, {"8", "800", "假", "假", "假"}},
        {ElementType::Time,
         {"0", kInitialTemplates, "2005", "2012", "1", "12", "1", "28", "0", "23", "0", "59", "0",
          "59"}},
    };
    const ElementPanelState initial = InitialPanelState();
    for (const auto& c : cases) {
        // The text string writes "\r\n" as its second field while the separators box holds
        // "。|！|\n", because the line-break choice is ticked and the box is then not written.
        EXPECT_EQ(ReadPanel(initial, c.type), JoinFields(c.fields)) << ElementTypeCaption(c.type);
        EXPECT_EQ(InitialElementParams(c.type), ReadPanel(initial, c.type));
    }
    EXPECT_EQ(initial[C::Separators].text, "。|！|\\n");
    EXPECT_EQ(initial.page, ElementType::Text);
}

// From the cases: only "真" reads as ticked, so blank and "true" become "假". Number boxes keep
// their text, odd or blank. Missing fields come back empty, "假", or a default choice code, and
// extra fields are dropped. An empty or unknown cycle code reads as "2", numbering form code 7
// reads as "0", and a time string holding only "2" reads as source "0" with every box empty.
TEST(FillPanel, ReadingBackGivesTheCanonicalStringAndThatStringIsStable) {
    const struct {
        const char* what;
        ElementType type;
        std::string stored;
        std::string canonical;
    } cases[] = {
        {"canonical text", ElementType::Text,
         JoinFields(
             {"1", "。|！", "2", "4", "2", "真", "假", "真", "真", "3", "5", "<br>", "假", "真"}),
         JoinFields(
             {"1", "。|！", "2", "4", "2", "真", "假", "真", "真", "3", "5", "<br>", "假", "真"})},
        {"odd numbers and blank boxes survive", ElementType::Random,
         JoinFields({"", " 7x", "真", "", "假", "true", "真", "", "", "", "", "真"}),
         JoinFields({"", " 7x", "真", "假", "假", "假", "真", "假", "假", "假", "假", "真"})},
        {"foreign text", ElementType::Text, "abc",
         JoinFields({"0", "", "", "", "2", "假", "假", "假", "假", "", "", "", "假", "假"})},
        {"empty string", ElementType::Number, "", JoinFields({"", "", "假", "假", "假"})},
        {"too few fields", ElementType::Numbering, "5",
         JoinFields({"5", "", "0", "", "假", "假", "假", "假"})},
        {"too many fields", ElementType::Number,
         JoinFields({"1", "2", "真", "真", "真", "x", "y", "z"}),
         JoinFields({"1", "2", "真", "真", "真"})},
        {"empty cycle field chooses none and reads as sequential", ElementType::Text,
         JoinFields({"0", "a", "2", "4", "", "假", "假", "假", "假", "3", "5", "", "假", "假"}),
         JoinFields({"0", "a", "2", "4", "2", "假", "假", "假", "假", "3", "5", "", "假", "假"})},
        {"unknown cycle value", ElementType::Text,
         JoinFields({"0", "a", "2", "4", "9", "假", "假", "假", "假", "3", "5", "", "假", "假"}),
         JoinFields({"0", "a", "2", "4", "2", "假", "假", "假", "假", "3", "5", "", "假", "假"})},
        {"numbering letters and other form codes", ElementType::Numbering,
         JoinFields({"1", "1", "1", "3", "真", "假", "假", "假"}),
         JoinFields({"1", "1", "1", "3", "真", "假", "假", "假"})},
        {"form code 7 reads as digits", ElementType::Numbering,
         JoinFields({"1", "1", "7", "3", "真", "假", "假", "假"}),
         JoinFields({"1", "1", "0", "3", "真", "假", "假", "假"})},
        {"random time with line breaks in the templates", ElementType::Time,
         JoinFields({"1", "<年>\r\n<月>", "900", "99999", "", "", "0", "31", "a", "b", "c", "d",
                     "e", "f"}),
         JoinFields({"1", "<年>\r\n<月>", "900", "99999", "", "", "0", "31", "a", "b", "c", "d",
                     "e", "f"})},
        {"source code 2 reads as system time", ElementType::Time, "2",
         JoinFields({"0", "", "", "", "", "", "", "", "", "", "", "", "", ""})},
        {"bars at the ends of the separators are kept", ElementType::Text,
         JoinFields(
             {"0", "|a|b|", "2", "4", "1", "假", "假", "假", "假", "3", "5", "", "假", "假"}),
         JoinFields(
             {"0", "|a|b|", "2", "4", "1", "假", "假", "假", "假", "3", "5", "", "假", "假"})},
    };
    // The first round must give the canonical string, and the second round proves that string is
    // stable.
    for (const auto& c : cases) {
        const std::string once = ReadPanel(Filled(c.stored, c.type), c.type);
        EXPECT_EQ(once, c.canonical) << c.what;
        EXPECT_EQ(ReadPanel(Filled(once, c.type), c.type), once) << c.what;
    }
}

// Only "\r\n" counts as the line-break choice: the box keeps its own text "，" and is disabled. A
// lone "\n" selects the specified choice and is put into the box.
TEST(FillPanel, LineBreakSeparatorKeepsTheBoxText) {
    ElementPanelState state = InitialPanelState();
    state[C::Separators].text = "，";
    FillPanel(state, JoinFields({"0", "\r\n"}), ElementType::Text);
    EXPECT_TRUE(state[C::LineBreak].checked);
    EXPECT_FALSE(state[C::Specified].checked);
    EXPECT_EQ(state[C::Separators].text, "，");
    EXPECT_FALSE(state[C::Separators].enabled);

    FillPanel(state, JoinFields({"0", "\n"}), ElementType::Text);
    EXPECT_TRUE(state[C::Specified].checked);
    EXPECT_EQ(state[C::Separators].text, "\n");
    EXPECT_TRUE(state[C::Separators].enabled);
}

// When no cycle radio is set, reading back falls to "2", as the round-trip cases show.
TEST(FillPanel, EmptyCycleFieldLeavesAllThreeButtonsUnset) {
    const ElementPanelState state =
        Filled(JoinFields({"0", "\r\n", "2", "4", ""}), ElementType::Text);
    EXPECT_FALSE(state[C::Sequential].checked);
    EXPECT_FALSE(state[C::RandomCycle].checked);
    EXPECT_FALSE(state[C::AdvancedRandom].checked);
}

// Filling the Number page switches the page and sets only that page's controls; values edited on
// other pages ("x", a ticked box) survive.
TEST(FillPanel, OtherPagesKeepTheirValues) {
    ElementPanelState state = InitialPanelState();
    state[C::LengthMin].text = "x";
    state[C::Chinese].checked = true;
    const ElementPanelState before = state;
    FillPanel(state, JoinFields({"9", "9", "真", "真", "真"}), ElementType::Number);
    EXPECT_EQ(state.page, ElementType::Number);
    for (const PanelControlInfo& info : PanelControls()) {
        if (info.page == ElementType::Number) continue;
        EXPECT_EQ(state[info.id].text, before[info.id].text) << info.name;
        EXPECT_EQ(state[info.id].checked, before[info.id].checked) << info.name;
    }
    EXPECT_EQ(state[C::Minimum].text, "9");
    EXPECT_TRUE(state[C::NumberAmountForm].checked);
}

// -1, 5 and 255 have no page, so `FillPanel` returns false, the state (page included) stays equal,
// nothing is shown and no canonical string is offered.
TEST(FillPanel, TypeCodeWithoutPageLeavesEverythingAlone) {
    for (std::int64_t code : {-1, 5, 255}) {
        ElementPanelState state = InitialPanelState();
        state.page = ElementType::Time;
        const ElementPanelState before = state;
        EXPECT_FALSE(FillPanel(state, JoinFields({"1", "1", "1"}), code)) << code;
        EXPECT_EQ(state, before) << code;
        EXPECT_FALSE(PanelPageForType(code)) << code;

        const PanelSelection selection = SelectElementInPanel(state, "damaged", code);
        EXPECT_FALSE(selection.shown);
        EXPECT_FALSE(selection.canonicalParams);
        EXPECT_EQ(state, before) << code;
    }
    // Code 3 is the Number page, and an empty string is still accepted.
    ElementPanelState state = InitialPanelState();
    EXPECT_TRUE(FillPanel(state, "", std::int64_t{3}));
    EXPECT_EQ(state.page, ElementType::Number);
}

// `canonicalParams` is set only when the stored string differs from its canonical form. Here the
// Random initial string under code 1 is already canonical.
TEST(SelectElementInPanel, ReplacesOnlyNonCanonicalStrings) {
    ElementPanelState state = InitialPanelState();
    const std::string canonical = InitialElementParams(ElementType::Random);
    PanelSelection selection = SelectElementInPanel(state, canonical, 1);
    EXPECT_TRUE(selection.shown);
    EXPECT_FALSE(selection.canonicalParams);

    // A five-field text string with an empty cycle code is replaced: the cycle code becomes "2",
    // missing boxes become empty and missing ticks become "假".
    selection = SelectElementInPanel(state, JoinFields({"0", "a", "2", "4", ""}), 0);
    EXPECT_TRUE(selection.shown);
    ASSERT_TRUE(selection.canonicalParams);
    EXPECT_EQ(*selection.canonicalParams, JoinFields({"0", "a", "2", "4", "2", "假", "假", "假",
                                                      "假", "", "", "", "假", "假"}));
}

// `Filled` calls only `FillPanel`, yet the disabled sets differ by case, so the rules are applied
// as part of filling. Examples: a first field of "1" (stride split) disables the symbol-split
// controls, a "\r\n" separator disables the separators box, and time disables nothing.
TEST(ApplyPanelRules, DisablesWhatTheChoicesRuleOut) {
    const struct {
        const char* what;
        ElementType type;
        std::string params;
        std::set<std::string> disabled;
    } cases[] = {
        {"stride split",
         ElementType::Text,
         JoinFields({"1", "\r\n", "2", "4", "0", "假", "假", "假", "真"}),
         {"单选框换行", "单选框指定", "编辑框分割符", "选择框路径列表", "选择框首尾空",
          "选择框有内容"}},
        {"symbol split with a separator list and no repeat",
         ElementType::Text,
         JoinFields({"0", "。", "2", "4", "0", "假", "假", "假", "假"}),
         {"编辑框最少", "编辑框最多", "编辑框复调最少", "编辑框复调最多", "编辑框复调间隔"}},
        {"symbol split on line breaks with repeat",
         ElementType::Text,
         JoinFields({"0", "\r\n", "2", "4", "0", "假", "假", "假", "真"}),
         {"编辑框最少", "编辑框最多", "编辑框分割符"}},
        {"random with only Chinese",
         ElementType::Random,
         JoinFields({"8", "8", "假", "假", "假", "真"}),
         {"选择框转全角"}},
        {"random without Chinese",
         ElementType::Random,
         JoinFields({"8", "8", "真", "假", "假", "假"}),
         {"选择框最常用", "选择框常用", "选择框次常用", "选择框百家姓", "选择框转繁体"}},
        {"digits in capitals",
         ElementType::Numbering,
         JoinFields({"1", "1", "0", "3", "真", "真"}),
         {"编辑框零位数", "选择框数位相同"}},
        {"plain digits",
         ElementType::Numbering,
         JoinFields({"1", "1", "0", "3", "真", "假"}),
         {"选择框到繁体", "选择框到金额"}},
        {"letters",
         ElementType::Numbering,
         JoinFields({"1", "1", "1", "3", "真", "真"}),
         {"选择框到繁体", "选择框到金额", "编辑框零位数", "选择框数位相同"}},
        {"number in digits",
         ElementType::Number,
         JoinFields({"1", "2", "假", "真", "真"}),
         {"选择框到繁体s", "选择框到金额s"}},
        {"number in Chinese", ElementType::Number, JoinFields({"1", "2", "真"}), {}},
        {"time", ElementType::Time, "1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisabledOnPage(Filled(c.params, c.type), c.type), c.disabled) << c.what;
}

// `ApplyPanelRules` on the initial state disables the stride and repeat-separator boxes.
// `ReadPanel` still writes their texts as fields 2 and 11 (counted from 0), so a disabled value is
// never lost.
TEST(ApplyPanelRules, DisabledControlsKeepTheirValuesInTheString) {
    ElementPanelState state = InitialPanelState();
    state[C::StrideMin].text = "7";
    state[C::RepeatSeparator].text = "、";
    ApplyPanelRules(state);
    EXPECT_FALSE(state[C::StrideMin].enabled);
    EXPECT_FALSE(state[C::RepeatSeparator].enabled);
    const std::vector<std::string> fields = SplitParamFields(ReadPanel(state, ElementType::Text));
    EXPECT_EQ(fields[2], "7");
    EXPECT_EQ(fields[11], "、");
}

TEST(CheckPanelForSave, RefusesBoxTextsThatWouldShiftLaterFields) {
    // Written unchecked, "<br>┊?┊" turned 首尾空 from 真 to 假 on reading back.
    ElementPanelState state = InitialPanelState();
    // The check below proves the damage: this text changes the string after one round trip.
    state[C::RepeatSeparator].text = "<br>" + kSep;
    EXPECT_NE(ReadPanel(Filled(ReadPanel(state, ElementType::Text), ElementType::Text),
                        ElementType::Text),
              ReadPanel(state, ElementType::Text));
    const struct {
        const char* what;
        PanelControl box;
        std::string text;
        ElementType page;
        const char* named;
    } cases[] = {
        {"separator inside", C::RepeatSeparator, "<br>" + kSep, ElementType::Text, "复调间隔符"},
        {"first part of the separator at the end", C::RepeatSeparator, "x┊?", ElementType::Text,
         "复调间隔符"},
        {"separator in a number box", C::LengthMax, "1" + kSep + "2", ElementType::Random,
         "最多位数"},
        {"separator in the time templates", C::Templates, kSep, ElementType::Time, "时间模板"},
    };
    // Each refusal names the box by its readable name and gives a fixed message, and
    // `PanelParamsForSave` must refuse the same panel.
    for (const auto& c : cases) {
        ElementPanelState bad = InitialPanelState();
        bad[c.box].text = c.text;
        const Status status = CheckPanelForSave(bad, c.page);
        ASSERT_FALSE(status) << c.what;
        EXPECT_EQ(status.Message(),
                  std::string(c.named) + "中不能含有字段分隔符“┊?┊”，末尾也不能是“┊?”")
            << c.what;
        EXPECT_FALSE(PanelParamsForSave(bad, c.page)) << c.what;
    }
}

TEST(CheckPanelForSave, SeparatorBoxCountsOnlyWhenItIsWritten) {
    ElementPanelState state = InitialPanelState();
    state[C::Separators].text = "a" + kSep;
    // The initial state has the line-break choice ticked.
    EXPECT_TRUE(CheckPanelForSave(state, ElementType::Text));  // 换行: the box is not written
    // Switching to a specified separator puts the box into the string, so its text is now checked.
    state[C::LineBreak].checked = false;
    state[C::Specified].checked = true;
    const Status status = CheckPanelForSave(state, ElementType::Text);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Message().find("分割符"), std::string::npos);
    // The last field has no separator after it, so its end may be anything.
    state = InitialPanelState();
    state[C::SecondMax].text = "59┊?";
    EXPECT_TRUE(CheckPanelForSave(state, ElementType::Time));
}

TEST(CheckPanelForSave, RefusesStringsLongerThanTheStoreKeeps) {
    // The initial state of every page must save without complaint.
    ElementPanelState state = InitialPanelState();
    for (ElementType page : {ElementType::Text, ElementType::Random, ElementType::Numbering,
                             ElementType::Number, ElementType::Time}) {
        EXPECT_TRUE(CheckPanelForSave(state, page)) << ElementTypeCaption(page);
    }
    // Nine more template lines take the time string past 500 bytes.
    for (int i = 0; i < 9; ++i) state[C::Templates].text += "\r\n<年>/<月>/<日> <时>:<分>:<秒>";
    const Status status = CheckPanelForSave(state, ElementType::Time);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Message().find("500"), std::string::npos);
    EXPECT_FALSE(PanelParamsForSave(state, ElementType::Time));
    // Measured in GB18030 bytes as the store does: 200 Chinese characters are 600 UTF-8 bytes
    // but 400 bytes in the store.
    state = InitialPanelState();
    state[C::Templates].text.clear();
    for (int i = 0; i < 200; ++i) state[C::Templates].text += "年";
    // Had the check counted UTF-8 bytes, these 600 would be refused; the string fits and is
    // returned exactly as `ReadPanel` writes it.
    const Result<std::string> fits = PanelParamsForSave(state, ElementType::Time);
    ASSERT_TRUE(fits) << fits.Message();
    EXPECT_EQ(*fits, ReadPanel(state, ElementType::Time));
}

}  // namespace
}  // namespace proseloom
