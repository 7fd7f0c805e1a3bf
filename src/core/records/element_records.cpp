/*
 * Converts element parameter sets between their stored form, text fields joined by
 * kParamSeparator, and the typed structs of the ElementParams variant. Parsing splits the string,
 * keeps at most 15 fields and reads each struct member by its 1-based field number, so a short
 * string still parses with its missing fields read as empty text. Formatting writes the stored
 * members back in the same order and leaves out the run-time members. NormaliseElementParams is
 * meant to follow parsing: it replaces out-of-range integers and fills the run-time values. The
 * variant's alternative index is the ElementType code, which keeps the visit-based formatting and
 * normalising tied to the type.
 */
#include "core/records/element_records.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Fields past this count are dropped before any parser reads the list.
constexpr std::size_t kMaxParamFields = 15;

// Field numbers start at 1, so number 1 reads fields[0]; a number past the end, such as 5 on a
// 3-field string, gives empty text rather than failing.
std::string Field(const std::vector<std::string>& fields, std::size_t number) {
    return number <= fields.size() ? fields[number - 1] : std::string();
}

int IntField(const std::vector<std::string>& fields, std::size_t number) {
    return ReadIntegerText(Field(fields, number));
}

// Only the exact true text counts, so a missing, empty or misspelled field reads as false.
bool BoolField(const std::vector<std::string>& fields, std::size_t number) {
    return ReadLogicalText(Field(fields, number));
}

std::string Join(const std::vector<std::string>& pieces) {
    return JoinText(pieces, kParamSeparator);
}

std::string Int(int value) { return std::to_string(value); }
std::string Bool(bool value) { return std::string(LogicalText(value)); }

// Piece k here is read back by ParseText as field k + 1, so the order here and the field numbers
// there must change together or a saved set will not read back.
std::vector<std::string> Pieces(const TextParams& p) {
    return {Int(p.splitMode),   p.separators,           Int(p.strideMin), Int(p.strideMax),
            Int(p.cycleMode),   Bool(p.distinctPerUse), Bool(p.pathList), Bool(p.sleepWhenDone),
            Bool(p.repeat),     Int(p.repeatMin),       Int(p.repeatMax), p.repeatSeparator,
            Bool(p.trimBlocks), Bool(p.dropEmpty)};
}

// Twelve pieces matching ParseRandom's fields 1 to 12; the run-time tableMask is not written.
std::vector<std::string> Pieces(const RandomParams& p) {
    return {Int(p.lengthMin),     Int(p.lengthMax), Bool(p.digits),        Bool(p.lowerLetters),
            Bool(p.upperLetters), Bool(p.chinese),  Bool(p.mostCommon),    Bool(p.common),
            Bool(p.lessCommon),   Bool(p.surnames), Bool(p.toTraditional), Bool(p.toFullWidth)};
}

// The run-time current value is not written; it is rebuilt from start when the set is normalised.
std::vector<std::string> Pieces(const NumberingParams& p) {
    return {Int(p.start),           Int(p.step),        Int(p.form),
            Int(p.zeroCount),       Bool(p.fixedWidth), Bool(p.upperCase),
            Bool(p.formalNumerals), Bool(p.amountForm)};
}

std::vector<std::string> Pieces(const NumberParams& p) {
    return {Int(p.minimum), Int(p.maximum), Bool(p.toChinese), Bool(p.formalNumerals),
            Bool(p.amountForm)};
}

// templates is written as its raw text, line breaks included; templateLines is not written.
std::vector<std::string> Pieces(const TimeParams& p) {
    return {Int(p.source),    p.templates,      Int(p.yearMin),   Int(p.yearMax),  Int(p.monthMin),
            Int(p.monthMax),  Int(p.dayMin),    Int(p.dayMax),    Int(p.hourMin),  Int(p.hourMax),
            Int(p.minuteMin), Int(p.minuteMax), Int(p.secondMin), Int(p.secondMax)};
}

// One "|" off each end, no more.
std::string TrimOneBar(std::string text) {
    // At most one bar goes from each end: "||a||" becomes "|a|".
    if (!text.empty() && text.front() == '|') text.erase(0, 1);
    if (!text.empty() && text.back() == '|') text.pop_back();
    return text;
}

TextParams ParseText(const std::vector<std::string>& f) {
    TextParams p;
    p.splitMode = IntField(f, 1);
    // Only field 2 is trimmed; repeatSeparator in field 12 keeps any bars it holds.
    p.separators = TrimOneBar(Field(f, 2));
    p.strideMin = IntField(f, 3);
    p.strideMax = IntField(f, 4);
    p.cycleMode = IntField(f, 5);
    p.distinctPerUse = BoolField(f, 6);
    p.pathList = BoolField(f, 7);
    p.sleepWhenDone = BoolField(f, 8);
    p.repeat = BoolField(f, 9);
    p.repeatMin = IntField(f, 10);
    p.repeatMax = IntField(f, 11);
    p.repeatSeparator = Field(f, 12);
    p.trimBlocks = BoolField(f, 13);
    p.dropEmpty = BoolField(f, 14);
    return p;
}

RandomParams ParseRandom(const std::vector<std::string>& f) {
    RandomParams p;
    p.lengthMin = IntField(f, 1);
    p.lengthMax = IntField(f, 2);
    p.digits = BoolField(f, 3);
    p.lowerLetters = BoolField(f, 4);
    p.upperLetters = BoolField(f, 5);
    p.chinese = BoolField(f, 6);
    p.mostCommon = BoolField(f, 7);
    p.common = BoolField(f, 8);
    p.lessCommon = BoolField(f, 9);
    p.surnames = BoolField(f, 10);
    p.toTraditional = BoolField(f, 11);
    p.toFullWidth = BoolField(f, 12);
    return p;
}

NumberingParams ParseNumbering(const std::vector<std::string>& f) {
    NumberingParams p;
    p.start = IntField(f, 1);
    p.step = IntField(f, 2);
    p.form = IntField(f, 3);
    p.zeroCount = IntField(f, 4);
    p.fixedWidth = BoolField(f, 5);
    p.upperCase = BoolField(f, 6);
    p.formalNumerals = BoolField(f, 7);
    p.amountForm = BoolField(f, 8);
    return p;
}

NumberParams ParseNumber(const std::vector<std::string>& f) {
    NumberParams p;
    p.minimum = IntField(f, 1);
    p.maximum = IntField(f, 2);
    p.toChinese = BoolField(f, 3);
    p.formalNumerals = BoolField(f, 4);
    p.amountForm = BoolField(f, 5);
    return p;
}

TimeParams ParseTime(const std::vector<std::string>& f) {
    TimeParams p;
    p.source = IntField(f, 1);
    p.templates = Field(f, 2);
    // Fields 3 to 14 hold the twelve limits in year, month, day, hour, minute, second order,
    // minimum before maximum; the loop gives the i-th pointer field i + 3.
    int* numbers[] = {&p.yearMin,   &p.yearMax,   &p.monthMin,  &p.monthMax,
                      &p.dayMin,    &p.dayMax,    &p.hourMin,   &p.hourMax,
                      &p.minuteMin, &p.minuteMax, &p.secondMin, &p.secondMax};
    for (std::size_t i = 0; i < std::size(numbers); ++i) *numbers[i] = IntField(f, i + 3);
    return p;
}

void AtLeastOne(int& value) {
    if (value < 1) value = 1;
}

void PositiveOr(int& value, int replacement) {
    // Zero or negative values, including a field that read as 0, take the replacement.
    if (value <= 0) value = replacement;
}

void InRangeOr(int& value, int low, int high, int replacement) {
    // Both bounds are inclusive: with 1 and 12, a month of 12 stays and 13 takes the replacement.
    if (value < low || value > high) value = replacement;
}

// Each value is raised to 1 on its own; a minimum above its maximum is left as it is.
void Normalise(TextParams& p) {
    AtLeastOne(p.strideMin);
    AtLeastOne(p.strideMax);
    AtLeastOne(p.repeatMin);
    AtLeastOne(p.repeatMax);
}

void Normalise(RandomParams& p) {
    PositiveOr(p.lengthMin, 8);
    PositiveOr(p.lengthMax, 8);
    // Most common together with surnames gives 1 | 8 = 9.
    p.tableMask =
        (p.mostCommon ? 1 : 0) | (p.common ? 2 : 0) | (p.lessCommon ? 4 : 0) | (p.surnames ? 8 : 0);
}

// Every normalisation restarts the sequence at start.
void Normalise(NumberingParams& p) { p.current = p.start; }

void Normalise(NumberParams& p) {
    // Minimum 0 and maximum 50 give 8 and 50; the two are not compared with each other.
    PositiveOr(p.minimum, 8);
    PositiveOr(p.maximum, 888);
}

void Normalise(TimeParams& p) {
    // Each limit is checked alone, so yearMin 500 with yearMax 2000 becomes 1991 and 2000; days
    // stop at 30 whatever the month.
    InRangeOr(p.yearMin, 1000, 9999, 1991);
    InRangeOr(p.yearMax, 1000, 9999, 2015);
    InRangeOr(p.monthMin, 1, 12, 1);
    InRangeOr(p.monthMax, 1, 12, 12);
    InRangeOr(p.dayMin, 1, 30, 1);
    InRangeOr(p.dayMax, 1, 30, 30);
    InRangeOr(p.hourMin, 0, 23, 0);
    InRangeOr(p.hourMax, 0, 23, 23);
    InRangeOr(p.minuteMin, 0, 59, 0);
    InRangeOr(p.minuteMax, 0, 59, 59);
    InRangeOr(p.secondMin, 0, 59, 0);
    InRangeOr(p.secondMax, 0, 59, 59);
    p.templateLines = SplitLines(p.templates);
    // When the template text yields no lines, the default template becomes the only line.
    if (p.templateLines.empty()) p.templateLines.emplace_back(kDefaultTimeTemplate);
}

}  // namespace

std::optional<ElementType> ElementTypeFromCode(std::int64_t code) {
    // Only codes matching an enumerator are cast, so every returned value names a real type.
    if (code < 0 || code > 4) return std::nullopt;
    return static_cast<ElementType>(code);
}

std::string_view ElementTypeCaption(ElementType type) {
    switch (type) {
        case ElementType::Text:
            return "文本";
        case ElementType::Random:
            return "随机";
        case ElementType::Numbering:
            return "编号";
        case ElementType::Number:
            return "数值";
        case ElementType::Time:
            return "时间";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

ElementType ElementTypeOf(const ElementParams& params) {
    // Correct only while the variant lists its alternatives in ElementType code order.
    return static_cast<ElementType>(params.index());
}

ElementParams DefaultElementParams(ElementType type) {
    switch (type) {
        case ElementType::Text:
            return TextParams{};
        case ElementType::Random:
            return RandomParams{};
        case ElementType::Numbering:
            return NumberingParams{};
        case ElementType::Number:
            return NumberParams{};
        case ElementType::Time:
            return TimeParams{};
    }
    return TextParams{};
}

bool ReadLogicalText(std::string_view text) { return text == kTrueText; }

std::string_view LogicalText(bool value) { return value ? kTrueText : kFalseText; }

std::vector<std::string> SplitParamFields(std::string_view text) {
    return SplitText(text, kParamSeparator);
}

std::string FormatElementParams(const ElementParams& params, ElementType type) {
    // The default set of type always holds type, so the recursive call formats it directly.
    if (ElementTypeOf(params) != type) return FormatElementParams(DefaultElementParams(type), type);
    return std::visit([](const auto& p) { return Join(Pieces(p)); }, params);
}

std::size_t ElementParamFieldCount(ElementType type) {
    switch (type) {
        case ElementType::Text:
            return 14;
        case ElementType::Random:
            return 12;
        case ElementType::Numbering:
            return 8;
        case ElementType::Number:
            return 5;
        case ElementType::Time:
            return 14;
    }
    return 14;
}

std::string FormatElementParams(const std::vector<std::string>& fieldTexts, ElementType type) {
    std::vector<std::string> fields = fieldTexts;
    // Three texts for a Number page give five fields, the last two empty; eight texts would be cut
    // to five.
    fields.resize(ElementParamFieldCount(type));
    return Join(fields);
}

// Never fails: type alone picks the layout, whatever the number of fields in the text.
ElementParams ParseElementParams(std::string_view text, ElementType type) {
    std::vector<std::string> fields = SplitParamFields(text);
    if (fields.size() > kMaxParamFields) fields.resize(kMaxParamFields);
    switch (type) {
        case ElementType::Text:
            return ParseText(fields);
        case ElementType::Random:
            return ParseRandom(fields);
        case ElementType::Numbering:
            return ParseNumbering(fields);
        case ElementType::Number:
            return ParseNumber(fields);
        case ElementType::Time:
            return ParseTime(fields);
    }
    return ParseText(fields);
}

void NormaliseElementParams(ElementParams& params, ElementType type) {
    // A set of another type is replaced by its type's defaults first, so the visit runs the
    // normaliser that belongs to type.
    if (ElementTypeOf(params) != type) params = DefaultElementParams(type);
    std::visit([](auto& p) { Normalise(p); }, params);
}

SplitMode SplitModeOf(const TextParams& params) {
    return params.splitMode == 1 ? SplitMode::Stride : SplitMode::SymbolSplit;
}

CycleMode CycleModeOf(const TextParams& params) {
    if (params.cycleMode == 1) return CycleMode::Random;
    if (params.cycleMode == 0) return CycleMode::AdvancedRandom;
    return CycleMode::Sequential;
}

}  // namespace proseloom
