#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace proseloom {

// Field numbers of the two record layouts; fields are always addressed by number.
inline constexpr int kTemplateNameField = 1;
inline constexpr int kTemplateContentField = 2;
inline constexpr int kElementNameField = 1;
inline constexpr int kElementContentField = 2;
inline constexpr int kElementTypeField = 3;
inline constexpr int kElementParamsField = 4;

// Separator between the fields of a parameter string (U+250A, '?', U+250A).
inline constexpr std::string_view kParamSeparator = "\xE2\x94\x8A?\xE2\x94\x8A";

// Stored texts of logical values.
inline constexpr std::string_view kTrueText = "真";
inline constexpr std::string_view kFalseText = "假";

enum class ElementType : int { Text = 0, Random = 1, Numbering = 2, Number = 3, Time = 4 };

// The element type for a stored code, or nothing when the code is not 0 to 4.
std::optional<ElementType> ElementTypeFromCode(std::int64_t code);

// Caption of a type: "文本", "随机", "编号", "数值", "时间".
std::string_view ElementTypeCaption(ElementType type);

struct TemplateRecord {
    std::string name;     // field 1, at most 100 bytes
    std::string content;  // field 2, any length
};

struct ElementRecord {
    std::string name;     // field 1, at most 100 bytes, compared byte for byte
    std::string content;  // field 2, any length
    int type = 0;         // field 3, the ElementType code as stored (may lie outside 0 to 4)
    std::string params;   // field 4, the parameter string, at most 500 bytes
};

enum class SplitMode : int { SymbolSplit = 0, Stride = 1 };
enum class CycleMode : int { AdvancedRandom = 0, Random = 1, Sequential = 2 };
enum class NumberingForm : int { Digits = 0, Letters = 1 };
enum class TimeSource : int { SystemTime = 0, RandomTime = 1 };

// Integer fields keep the value as read; NormaliseElementParams and the helpers below interpret it.
struct TextParams {
    int splitMode = 0;
    std::string separators;
    int strideMin = 0;
    int strideMax = 0;
    int cycleMode = 0;
    bool distinctPerUse = false;
    bool pathList = false;
    bool sleepWhenDone = false;
    bool repeat = false;
    int repeatMin = 0;
    int repeatMax = 0;
    std::string repeatSeparator;
    bool trimBlocks = false;
    bool dropEmpty = false;
};

struct RandomParams {
    int lengthMin = 0;
    int lengthMax = 0;
    bool digits = false;
    bool lowerLetters = false;
    bool upperLetters = false;
    bool chinese = false;
    bool mostCommon = false;
    bool common = false;
    bool lessCommon = false;
    bool surnames = false;
    bool toTraditional = false;
    bool toFullWidth = false;
    int tableMask = 0;  // run-time: 1 most common, 2 common, 4 less common, 8 surnames
};

struct NumberingParams {
    int start = 0;
    int step = 0;
    int form = 0;
    int zeroCount = 0;
    bool fixedWidth = false;
    bool upperCase = false;
    bool formalNumerals = false;
    bool amountForm = false;
    std::int64_t current = 0;  // run-time: the next number of the sequence
};

struct NumberParams {
    int minimum = 0;
    int maximum = 0;
    bool toChinese = false;
    bool formalNumerals = false;
    bool amountForm = false;
};

struct TimeParams {
    int source = 0;
    std::string templates;
    int yearMin = 0, yearMax = 0;
    int monthMin = 0, monthMax = 0;
    int dayMin = 0, dayMax = 0;
    int hourMin = 0, hourMax = 0;
    int minuteMin = 0, minuteMax = 0;
    int secondMin = 0, secondMax = 0;
    std::vector<std::string> templateLines;  // run-time: templates cut at CR LF
};

// The parameter set of one type; the alternative's index is the ElementType code.
using ElementParams =
    std::variant<TextParams, RandomParams, NumberingParams, NumberParams, TimeParams>;

// The type whose parameter set params holds.
ElementType ElementTypeOf(const ElementParams& params);

// Default (all fields empty) parameter set of a type.
ElementParams DefaultElementParams(ElementType type);

// True only for the exact text "真".
bool ReadLogicalText(std::string_view text);

// "真" or "假".
std::string_view LogicalText(bool value);

// Cuts a parameter string at every separator (all pieces, empty ones kept).
std::vector<std::string> SplitParamFields(std::string_view text);

// Writes the fields of the set in order, joined by the separator (n fields, n - 1 separators).
// When type differs from the set's own type, the default set of type is written.
std::string FormatElementParams(const ElementParams& params, ElementType type);

// Number of fields a type's parameter string holds (14, 12, 8, 5, 14).
std::size_t ElementParamFieldCount(ElementType type);

// Writes field texts as they stand (edit box texts unchanged, so an empty box gives an empty
// field), padded with empty fields or cut to the type's field count, joined by the separator.
std::string FormatElementParams(const std::vector<std::string>& fieldTexts, ElementType type);

// Reads the first 15 fields of text into the set of type; missing fields read as empty.
// One leading and one trailing "|" are removed from the text separators.
ElementParams ParseElementParams(std::string_view text, ElementType type);

// Replaces out-of-range values and fills the run-time values.
void NormaliseElementParams(ElementParams& params, ElementType type);

// Interpretation of the integer modes after normalisation rules: 1 Stride, anything else
// SymbolSplit.
SplitMode SplitModeOf(const TextParams& params);
// 1 Random, 0 AdvancedRandom, anything else Sequential.
CycleMode CycleModeOf(const TextParams& params);

// The line used when a time element has no template line.
inline constexpr std::string_view kDefaultTimeTemplate = "<年>-<月>-<日> <时>:<分>:<秒>";

}  // namespace proseloom
