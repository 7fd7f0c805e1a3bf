/*
 * Tests how element parameters move between record text (fields joined by kParamSeparator) and the
 * typed structs held in ElementParams. ParseElementParams reads text field by field for a given
 * ElementType. NormaliseElementParams replaces out-of-range values. FormatElementParams writes
 * that type's fixed field count back out. Worked values are traced through each step, and random
 * bytes are run through the whole parse, normalise and format path.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/records/element_records.h"

namespace proseloom {
namespace {

// Held as a std::string so fields can be joined with the + operator, as in kSep + "6".
const std::string kSep(kParamSeparator);

// {"a", "b"} gives "a" + kSep + "b": a separator goes only between fields, never before the first
// or after the last.
std::string JoinFields(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? kSep : "") + fields[i];
    return out;
}

// Only the exact text 真 reads as true; empty text, 假, a trailing space, a digit or an English word
// do not.
TEST(ReadLogicalText, OnlyExactTrueTextIsTrue) {
    EXPECT_TRUE(ReadLogicalText("真"));
    for (const char* text : {"", "假", "真 ", "1", "true"})
        EXPECT_FALSE(ReadLogicalText(text)) << text;
}

TEST(FormatElementParams, TextPanelExample) {
    TextParams p;
    p.splitMode = 0;
    p.separators = "。|！|\\n";
    p.strideMin = 2;
    p.strideMax = 4;
    p.cycleMode = 1;
    p.repeatMin = 3;
    p.repeatMax = 5;
    p.repeatSeparator = "<br>";
    const std::string text = FormatElementParams(p, ElementType::Text);
    // The logical members left unset are written as 假 in their places among the set values.
    EXPECT_EQ(text, JoinFields({"0", "。|！|\\n", "2", "4", "1", "假", "假", "假", "假", "3", "5",
                                "<br>", "假", "假"}));
    EXPECT_EQ(SplitParamFields(text).size(), 14u);
}

TEST(FormatElementParams, EveryTypeHasItsFieldCountAndRoundTrips) {
    const struct {
        ElementType type;
        std::size_t fields;
    } cases[] = {{ElementType::Text, 14},
                 {ElementType::Random, 12},
                 {ElementType::Numbering, 8},
                 {ElementType::Number, 5},
                 {ElementType::Time, 14}};
    for (const auto& c : cases) {
        const std::string text = FormatElementParams(DefaultElementParams(c.type), c.type);
        EXPECT_EQ(SplitParamFields(text).size(), c.fields);
        // Formatting the parsed text again must give the same text, so every default field
        // survives one parse.
        EXPECT_EQ(FormatElementParams(ParseElementParams(text, c.type), c.type), text);
    }
}

TEST(FormatElementParams, KeepsLineBreaksInsideTextFields) {
    TimeParams p;
    p.templates = "<年>年\r\n<月>月";
    p.yearMin = 2000;
    const std::string text = FormatElementParams(p, ElementType::Time);
    const auto back = std::get<TimeParams>(ParseElementParams(text, ElementType::Time));
    // CR LF inside the templates text survives, and yearMin is still read from its own field after
    // it.
    EXPECT_EQ(back.templates, p.templates);
    EXPECT_EQ(back.yearMin, 2000);
}

TEST(FormatElementParams, BoxTextsAreWrittenUnchanged) {
    // An empty 最少位数 box gives an empty first field, so the string starts with the separator.
    const std::string random = FormatElementParams({"", "6", "真"}, ElementType::Random);
    EXPECT_EQ(random.rfind(kSep, 0), 0u);
    EXPECT_EQ(SplitParamFields(random),
              (std::vector<std::string>{"", "6", "真", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(std::get<RandomParams>(ParseElementParams(random, ElementType::Random)).lengthMax, 6);
    // Of twenty texts only the first five are written, each exactly as typed.
    std::vector<std::string> many(20, " 7x");
    EXPECT_EQ(FormatElementParams(many, ElementType::Number),
              JoinFields({" 7x", " 7x", " 7x", " 7x", " 7x"}));
}

TEST(ParseElementParams, EmptyFirstFieldKeepsLaterPositions) {
    const std::string text = kSep + "6" + kSep + "真";
    auto params = ParseElementParams(text, ElementType::Random);
    const auto& p = std::get<RandomParams>(params);
    EXPECT_EQ(p.lengthMin, 0);
    EXPECT_EQ(p.lengthMax, 6);
    EXPECT_TRUE(p.digits);
    // Normalising turns the zero minimum into 8 while the maximum stays at 6.
    NormaliseElementParams(params, ElementType::Random);
    EXPECT_EQ(std::get<RandomParams>(params).lengthMin, 8);
    EXPECT_EQ(std::get<RandomParams>(params).lengthMax, 6);
}

TEST(ParseElementParams, RemovesOneBarAtEachEndOfSeparators) {
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"|a|b|", "a|b"}, {"||a", "|a"}, {"a||", "a|"}, {"|", ""}, {"a", "a"}, {"", ""}};
    // One bar is removed at each end only where present: "||a" keeps one leading bar, and a lone
    // "|" becomes empty.
    for (const auto& c : cases) {
        const auto p = std::get<TextParams>(
            ParseElementParams(JoinFields({"0", c.stored}), ElementType::Text));
        EXPECT_EQ(p.separators, c.read) << c.stored;
    }
}

TEST(ParseElementParams, ReadsAtMostFifteenFieldsAndMissingOnesAsEmpty) {
    // Fields past the type's count are ignored; the first is read as splitMode 1 and a later 真 as
    // dropEmpty.
    std::vector<std::string> many(20, "真");
    many[0] = "1";
    const auto text = std::get<TextParams>(ParseElementParams(JoinFields(many), ElementType::Text));
    EXPECT_EQ(text.splitMode, 1);
    EXPECT_TRUE(text.dropEmpty);

    // A text of one field: the missing fields read as empty, giving 0 for step and false for
    // amountForm.
    const auto few = std::get<NumberingParams>(ParseElementParams("5", ElementType::Numbering));
    EXPECT_EQ(few.start, 5);
    EXPECT_EQ(few.step, 0);
    EXPECT_FALSE(few.amountForm);
}

TEST(ParseElementParams, ForeignTextReadsFieldByField) {
    // Text that is not a plain number, "x9" included, reads as 0, and "yes" reads as false.
    const auto p = std::get<NumberParams>(
        ParseElementParams("abc" + kSep + "x9" + kSep + "yes", ElementType::Number));
    EXPECT_EQ(p.minimum, 0);
    EXPECT_EQ(p.maximum, 0);
    EXPECT_FALSE(p.toChinese);
}

TEST(NormaliseElementParams, TimeRangesAndDefaultTemplate) {
    // Years 900 and 99999 become 1991 and 2015, months 0 and 13 become 1 and 12, days 1 and 30,
    // hours 0 and 23, and a minimum minute of 60 becomes 0.
    ElementParams params = ParseElementParams(JoinFields({"1", "", "900", "99999", "0", "13", "0",
                                                          "31", "-1", "24", "60", "59", "5", "6"}),
                                              ElementType::Time);
    NormaliseElementParams(params, ElementType::Time);
    const auto& p = std::get<TimeParams>(params);
    EXPECT_EQ(p.yearMin, 1991);
    EXPECT_EQ(p.yearMax, 2015);
    EXPECT_EQ(p.monthMin, 1);
    EXPECT_EQ(p.monthMax, 12);
    EXPECT_EQ(p.dayMin, 1);
    EXPECT_EQ(p.dayMax, 30);
    EXPECT_EQ(p.hourMin, 0);
    EXPECT_EQ(p.hourMax, 23);
    EXPECT_EQ(p.minuteMin, 0);
    EXPECT_EQ(p.minuteMax, 59);
    EXPECT_EQ(p.secondMin, 5);
    EXPECT_EQ(p.secondMax, 6);
    EXPECT_EQ(p.templateLines, std::vector<std::string>{std::string(kDefaultTimeTemplate)});
}

TEST(NormaliseElementParams, TimeTemplatesAreCutIntoLines) {
    TimeParams t;
    // CR LF and a lone LF both end a line, so this text gives three lines with no empty ones
    // between.
    t.templates = "a\r\nb\nc";
    ElementParams params = t;
    NormaliseElementParams(params, ElementType::Time);
    EXPECT_EQ(std::get<TimeParams>(params).templateLines,
              (std::vector<std::string>{"a", "b", "c"}));
}

TEST(NormaliseElementParams, OtherTypes) {
    // A zero minimum becomes 8 with the maximum kept at 100, and a negative range gets a maximum
    // of 888.
    ElementParams number = NumberParams{0, 100};
    NormaliseElementParams(number, ElementType::Number);
    EXPECT_EQ(std::get<NumberParams>(number).minimum, 8);
    EXPECT_EQ(std::get<NumberParams>(number).maximum, 100);
    ElementParams negative = NumberParams{-3, -1};
    NormaliseElementParams(negative, ElementType::Number);
    EXPECT_EQ(std::get<NumberParams>(negative).maximum, 888);

    RandomParams r;
    // Choosing common and surnames gives a tableMask of 2 | 8, one bit for each of the two.
    r.common = r.surnames = true;
    ElementParams random = r;
    NormaliseElementParams(random, ElementType::Random);
    EXPECT_EQ(std::get<RandomParams>(random).tableMask, 2 | 8);

    NumberingParams n;
    n.start = 7;
    n.step = -2;
    ElementParams numbering = n;
    NormaliseElementParams(numbering, ElementType::Numbering);
    EXPECT_EQ(std::get<NumberingParams>(numbering).current, 7);
    EXPECT_EQ(std::get<NumberingParams>(numbering).step, -2);

    TextParams t;
    // strideMin -4 and repeatMax 0 both end as 1, and the unknown cycleMode 9 reads as Sequential.
    t.strideMin = -4;
    t.repeatMax = 0;
    t.cycleMode = 9;
    ElementParams text = t;
    NormaliseElementParams(text, ElementType::Text);
    const auto& tn = std::get<TextParams>(text);
    EXPECT_EQ(tn.strideMin, 1);
    EXPECT_EQ(tn.strideMax, 1);
    EXPECT_EQ(tn.repeatMax, 1);
    EXPECT_EQ(CycleModeOf(tn), CycleMode::Sequential);
}

TEST(ParseElementParams, ArbitraryBytesReadAndWriteBackInShape) {
    // A fixed seed makes every run try the same texts, built from separators, logical words, bars,
    // line breaks and broken UTF-8.
    std::mt19937 random(11);
    const std::string pieces[] = {kSep, "真",   "假",       "-",    "１", "7",
                                  "|",  "\xFF", "\xE2\x94", "\r\n", "a"};
    const std::size_t fieldCounts[] = {14, 12, 8, 5, 14};
    for (int round = 0; round < 500; ++round) {
        std::string text;
        for (int i = random() % 40; i > 0; --i) text += pieces[random() % std::size(pieces)];
        for (int code = 0; code <= 4; ++code) {
            const auto type = static_cast<ElementType>(code);
            ElementParams params = ParseElementParams(text, type);
            NormaliseElementParams(params, type);
            const std::string written = FormatElementParams(params, type);
            // Whatever the input, the written text must split into the type's fixed field count.
            ASSERT_EQ(SplitParamFields(written).size(), fieldCounts[code]) << text;
        }
    }
}

TEST(ElementTypeFromCode, OnlyZeroToFour) {
    EXPECT_EQ(ElementTypeFromCode(4), ElementType::Time);
    EXPECT_FALSE(ElementTypeFromCode(5).has_value());
    EXPECT_FALSE(ElementTypeFromCode(-1).has_value());
}

}  // namespace
}  // namespace proseloom
