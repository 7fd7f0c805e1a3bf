#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/records/element_records.h"
#include "core/textio/status.h"

namespace proseloom {

// Widest parameter string the element store keeps (bytes in GB18030, as the store measures).
inline constexpr std::size_t kMaxElementParamsBytes = 500;

// Every control of the element settings panel, page by page, in the order of the control table.
enum class PanelControl : int {
    // 文本
    SymbolSplit,
    StrideSplit,
    LineBreak,
    Specified,
    Separators,
    StrideMin,
    StrideMax,
    Sequential,
    RandomCycle,
    AdvancedRandom,
    DistinctPerUse,
    PathList,
    SleepWhenDone,
    Repeat,
    RepeatMin,
    RepeatMax,
    RepeatSeparator,
    TrimBlocks,
    DropEmpty,
    // 随机
    LengthMin,
    LengthMax,
    Digits,
    LowerLetters,
    UpperLetters,
    Chinese,
    MostCommon,
    Common,
    LessCommon,
    Surnames,
    ToTraditional,
    ToFullWidth,
    // 编号
    Start,
    Step,
    DigitForm,
    LetterForm,
    ZeroCount,
    FixedWidth,
    UpperCase,
    FormalNumerals,
    AmountForm,
    // 数值
    Minimum,
    Maximum,
    ToChinese,
    NumberFormalNumerals,
    NumberAmountForm,
    // 时间
    SystemTime,
    RandomTime,
    Templates,
    YearMin,
    YearMax,
    MonthMin,
    MonthMax,
    DayMin,
    DayMax,
    HourMin,
    HourMax,
    MinuteMin,
    MinuteMax,
    SecondMin,
    SecondMax,
    Count
};

inline constexpr std::size_t kPanelControlCount = static_cast<std::size_t>(PanelControl::Count);

enum class PanelControlKind { Edit, MultiLineEdit, Check, Radio };

// What a window needs to build and find one control.
struct PanelControlInfo {
    PanelControl id;
    ElementType page;
    PanelControlKind kind;
    std::string_view name;     // object name
    std::string_view caption;  // button caption, or the label shown before an edit box ("" none)
    std::string_view initialText;
    bool initiallyChecked = false;
    int radioGroup = 0;         // radio buttons of one group share the number; 0 for the rest
    bool rulesOnClick = false;  // clicking it re-runs ApplyPanelRules
};

// The table of every control, indexed by PanelControl.
std::span<const PanelControlInfo, kPanelControlCount> PanelControls();
const PanelControlInfo& PanelControlInfoOf(PanelControl id);

// A name a person can read: the caption without its colon, or for a box without a label of its
// own the control name without its kind prefix ("复调最多", "年2").
std::string ReadableControlName(const PanelControlInfo& info);

struct PanelControlValue {
    std::string text;  // edit boxes: verbatim, odd or empty text included
    bool checked = false;
    bool enabled = true;
    bool operator==(const PanelControlValue&) const = default;
};

// The values of all five pages and the page showing.
struct ElementPanelState {
    std::array<PanelControlValue, kPanelControlCount> controls;
    ElementType page = ElementType::Text;

    PanelControlValue& operator[](PanelControl id) {
        return controls[static_cast<std::size_t>(id)];
    }
    const PanelControlValue& operator[](PanelControl id) const {
        return controls[static_cast<std::size_t>(id)];
    }
    bool operator==(const ElementPanelState&) const = default;
};

// The panel as the window design leaves it before any element was selected, rules applied.
ElementPanelState InitialPanelState();

// The page of a stored type code, or nothing when the code has none (the record is then left
// as it is and shown read-only).
std::optional<ElementType> PanelPageForType(std::int64_t typeCode);

// The parameter string of a page: its controls' values in field order, edit texts unchanged.
std::string ReadPanel(const ElementPanelState& state, ElementType page);

// Shows the page of type and sets that page's controls from the fields of text; other pages
// keep their values. Then applies the rules.
void FillPanel(ElementPanelState& state, std::string_view text, ElementType type);
// The same for a stored type code; false, with the state untouched, when the code has no page.
bool FillPanel(ElementPanelState& state, std::string_view text, std::int64_t typeCode);

// Enables and disables controls from the choices made on the pages.
void ApplyPanelRules(ElementPanelState& state);

// Refuses a page whose string would not read back as written (an edit box holding the field
// separator) or would not fit in the store.
Status CheckPanelForSave(const ElementPanelState& state, ElementType page);

// ReadPanel after CheckPanelForSave: the string to store when an element is saved or created.
Result<std::string> PanelParamsForSave(const ElementPanelState& state, ElementType page);

// What selecting an element did to the panel.
struct PanelSelection {
    bool shown = false;  // false: the type code has no page; panel and record untouched
    // The canonical string when it differs from the stored one (the caller stores it).
    std::optional<std::string> canonicalParams;
};

// Fills the panel from a stored element and says whether its string must be replaced.
PanelSelection SelectElementInPanel(ElementPanelState& state, std::string_view params,
                                    std::int64_t typeCode);

}  // namespace proseloom
