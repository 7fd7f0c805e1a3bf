/*
 * Tests the value generators: the Chinese character tables and the pools a table mask selects,
 * random character strings, numbering text as digits, letters or Chinese numerals, Chinese money
 * amounts, full-width conversion, and time templates filled from ranges. Small helpers decode
 * UTF-8 so tests can count and index whole characters. They build a loaded element through
 * NormaliseElementParams, as a run would, and draw several values from one element so its state
 * carries from draw to draw. Random draws use fixed seeds, so every assertion on a random value
 * repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/engine/chinese_numbers.h"
#include "core/engine/composition.h"
#include "core/engine/generated_values.h"

namespace proseloom {
namespace {

// Decodes UTF-8 into code points so sizes and substrings count characters, not bytes. The lead
// byte alone fixes the length: below 0x80 it is one byte, below 0xE0 two, below 0xF0 three,
// otherwise four. The mask 0x3F >> (n - 1) keeps its payload bits, and each continuation byte adds
// six more. Example: E4 B8 AD gives n = 3 and c = 0x4, then (0x4 << 6) | 0x38 = 0x138, then (0x138
// << 6) | 0x2D = 0x4E2D. Input is taken as well-formed UTF-8.
std::u32string Utf32(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Normalising here, as loading would, lets the tests see the filled-in defaults. For example, a
// Number maximum of 0 becomes 888 further down, and draws then follow the normalised params rather
// than the raw ones.
LoadedElement MakeElement(ElementType type, ElementParams params) {
    LoadedElement element;
    element.type = type;
    element.params = std::move(params);
    NormaliseElementParams(element.params, type);
    return element;
}

// Draws n values in order from one element and one generator. The element is passed by reference,
// so state kept in it, such as a numbering counter or which time lines were used, advances between
// draws and carries into the next call.
std::vector<std::string> Values(LoadedElement& element, RandomGenerator& rng, int n) {
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i) values.push_back(GenerateValue(element, rng));
    return values;
}

// Pins each table's size in characters and its first and last characters, so any edit to a table
// shows up. The surname table holds one character twice, so its 400 entries are not all distinct.
TEST(CharacterTables, SizesAndEnds) {
    EXPECT_EQ(Utf32(MostCommonChars()).size(), 498u);
    EXPECT_EQ(Utf32(CommonChars()).size(), 2500u);
    EXPECT_EQ(Utf32(LessCommonChars()).size(), 1000u);
    EXPECT_EQ(Utf32(SurnameChars()).size(), 400u);
    EXPECT_EQ(Utf32(CommonChars()).substr(0, 10), U"一乙二十丁厂七卜人入");
    EXPECT_EQ(Utf32(CommonChars()).substr(2496), U"霸露囊罐");
    EXPECT_EQ(Utf32(LessCommonChars()).substr(0, 10), U"匕刁丐歹戈夭仑讥冗邓");
    EXPECT_EQ(Utf32(LessCommonChars()).substr(996), U"蘸镶瓤矗");
    const std::u32string surnames = Utf32(SurnameChars());
    EXPECT_EQ(std::count(surnames.begin(), surnames.end(), U'郁'), 2);
}

// A pool is the selected tables joined in the fixed order most common, common, less common,
// surname. A mask of 0 selects the first two, and 15 selects all four, as the expected strings
// show.
TEST(CharacterTables, PoolsFollowTheMask) {
    const struct {
        int mask;
        std::u32string expected;
    } cases[] = {
        {0, Utf32(std::string(MostCommonChars()) + std::string(CommonChars()))},
        {kMostCommonTableBit, Utf32(MostCommonChars())},
        {kLessCommonTableBit | kSurnameTableBit,
         Utf32(std::string(LessCommonChars()) + std::string(SurnameChars()))},
        {15, Utf32(std::string(MostCommonChars()) + std::string(CommonChars()) +
                   std::string(LessCommonChars()) + std::string(SurnameChars()))},
    };
    for (const auto& c : cases) EXPECT_EQ(ChinesePool(c.mask), c.expected) << c.mask;
}

// Digit-only values have exactly the length asked for, and with no kind chosen the result is empty
// whatever the length. With digits, both letter cases and full-width turned on, all 300 characters
// must fall between full-width 0 and full-width z, and all three kinds must appear.
TEST(RandomChars, KindsAndConversions) {
    RandomGenerator rng(7);
    RandomParams digits;
    digits.digits = true;
    for (int i = 0; i < 50; ++i) {
        const std::string value = RandomChars(rng, 6, digits);
        ASSERT_EQ(value.size(), 6u);
        for (const char c : value) EXPECT_TRUE(c >= '0' && c <= '9') << value;
    }
    EXPECT_EQ(RandomChars(rng, 8, RandomParams{}), "");

    RandomParams latin;
    latin.digits = latin.lowerLetters = latin.upperLetters = latin.toFullWidth = true;
    std::set<int> seenKinds;
    for (const char32_t c : Utf32(RandomChars(rng, 300, latin))) {
        ASSERT_TRUE(c >= U'０' && c <= U'ｚ') << static_cast<int>(c);
        // Classifies by upper bound: up to full-width 9 is a digit, up to full-width Z is upper
        // case, and anything above is lower case. This relies on the full-width block keeping
        // ASCII's order.
        seenKinds.insert(c <= U'９' ? 0 : c <= U'Ｚ' ? 1 : 2);
    }
    EXPECT_EQ(seenKinds.size(), 3u);
}

// A long value asks now and then whether to stop, and stops growing once told so.
TEST(RandomChars, LongValuesStopWhenAsked) {
    RandomGenerator rng(7);
    RandomParams digits;
    digits.digits = true;
    int asked = 0;
    // The request is for 4 194 304 characters, and the callback returns true on its third call.
    // Getting back fewer than 262 144 characters shows that growth stopped once told to. A
    // non-empty value shows that the characters made before the stop are kept.
    const std::string value = RandomChars(rng, 1 << 22, digits, [&] { return ++asked == 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_LT(value.size(), std::size_t{1} << 18);
    EXPECT_FALSE(value.empty());
}

// For the default mask, the surname table alone and the less-common table alone, every drawn
// character must appear in the pool that ChinesePool builds for that mask.
TEST(RandomChars, ChineseComesFromThePool) {
    RandomGenerator rng(11);
    const struct { int mask; } cases[] = {{0}, {kSurnameTableBit}, {kLessCommonTableBit}};
    for (const auto& c : cases) {
        RandomParams params;
        params.chinese = true;
        params.tableMask = c.mask;
        const std::u32string pool = ChinesePool(c.mask);
        for (const char32_t ch : Utf32(RandomChars(rng, 200, params))) {
            ASSERT_NE(pool.find(ch), std::u32string::npos) << c.mask;
        }
    }
}

// Converting to traditional forms maps each character to exactly one, so 200 drawn characters
// remain 200 code points. At least one of them must lie outside the simplified pool, which shows
// that conversion happened; seed 3 fixes that outcome.
TEST(RandomChars, TraditionalConversionKeepsOneCharacterEach) {
    RandomGenerator rng(3);
    RandomParams params;
    params.chinese = params.toTraditional = true;
    params.tableMask = kCommonTableBit;
    const std::u32string value = Utf32(RandomChars(rng, 200, params));
    EXPECT_EQ(value.size(), 200u);
    const std::u32string& pool = ChinesePool(kCommonTableBit);
    EXPECT_TRUE(std::any_of(value.begin(), value.end(),
                            [&](char32_t c) { return pool.find(c) == std::u32string::npos; }));
}

// Two generators seeded alike must give identical strings of mixed digits and Chinese, so for
// these params the output is reproducible from the seed.
TEST(RandomChars, SameSeedSameValues) {
    RandomParams params;
    params.digits = params.chinese = true;
    RandomGenerator a(99);
    RandomGenerator b(99);
    EXPECT_EQ(RandomChars(a, 30, params), RandomChars(b, 30, params));
}

// Length is drawn inclusive of both bounds: over 200 draws between 3 and 5, the lengths seen are
// exactly 3, 4 and 5.
TEST(GenerateValue, RandomElementLengthRange) {
    RandomGenerator rng(5);
    RandomParams params;
    params.lengthMin = 3;
    params.lengthMax = 5;
    params.lowerLetters = true;
    LoadedElement element = MakeElement(ElementType::Random, params);
    std::set<std::size_t> lengths;
    for (const std::string& v : Values(element, rng, 200)) lengths.insert(v.size());
    EXPECT_EQ(lengths, (std::set<std::size_t>{3, 4, 5}));
}

// Without fixed width, zeroCount zeros are placed in front of the whole number, so 12 with 3 zeros
// becomes 00012. With fixed width, the value is padded or cut to zeroCount + 1 digits, keeping the
// low ones, so 12345 becomes 2345. A negative number keeps its sign only without fixed width, and
// a negative zeroCount adds nothing.
TEST(NumberingText, Formats) {
    const struct {
        std::int64_t current;
        int zeroCount;
        bool fixedWidth;
        std::string expected;
    } cases[] = {
        {1, 3, true, "0001"},      {12, 3, true, "0012"}, {1234, 3, true, "1234"},
        {12345, 3, true, "2345"},  {1, 3, false, "0001"}, {12, 3, false, "00012"},
        {123, 3, false, "000123"}, {7, 0, false, "7"},    {-3, 2, false, "-003"},
        {-3, 2, true, "003"},      {-3, 3, true, "0003"}, {0, 0, true, "0"},
        {5, -4, false, "5"},
    };
    for (const auto& c : cases) {
        NumberingParams params;
        params.current = c.current;
        params.zeroCount = c.zeroCount;
        params.fixedWidth = c.fixedWidth;
        EXPECT_EQ(NumberingText(params), c.expected) << c.current << " " << c.zeroCount;
    }
}

// A zeroCount of INT_MAX must not build a string that long. The padding is bounded so the result
// stays within kMaxArticleBytes plus two, yet it still ends in the number preceded by a zero.
TEST(NumberingText, HugeZeroCountStaysBounded) {
    NumberingParams params;
    params.current = 42;
    params.zeroCount = std::numeric_limits<int>::max();
    const std::string value = NumberingText(params);
    EXPECT_LE(value.size(), kMaxArticleBytes + 2);
    EXPECT_EQ(value.substr(value.size() - 3), "042");
}

TEST(GenerateValue, NumberingSequences) {
    RandomGenerator rng(1);
    auto numbering = [](int start, int step, int form, int zeros, bool fixed, bool upper) {
        NumberingParams p;
        p.start = start;
        p.step = step;
        p.form = form;
        p.zeroCount = zeros;
        p.fixedWidth = fixed;
        p.upperCase = upper;
        return MakeElement(ElementType::Numbering, p);
    };

    // Fixed width 4 starting at 1: the 999th value is 999, padded to 0999, and 1000 and 1001
    // already fill the width.
    LoadedElement fixed = numbering(1, 1, 0, 3, true, false);
    std::vector<std::string> values = Values(fixed, rng, 1001);
    EXPECT_EQ(values[0], "0001");
    EXPECT_EQ(values[998], "0999");
    EXPECT_EQ(values[999], "1000");
    EXPECT_EQ(values[1000], "1001");

    // Without fixed width the three zeros are always added, so the tenth value, 10, becomes 00010
    // and the width grows.
    LoadedElement padded = numbering(1, 1, 0, 3, false, false);
    values = Values(padded, rng, 10);
    EXPECT_EQ(values[8], "0009");
    EXPECT_EQ(values[9], "00010");

    // Form 1 counts in letters: the 26th value is z and the 27th wraps to aa.
    LoadedElement letters = numbering(1, 1, 1, 0, false, false);
    values = Values(letters, rng, 28);
    EXPECT_EQ(values[0], "a");
    EXPECT_EQ(values[25], "z");
    EXPECT_EQ(values[26], "aa");
    EXPECT_EQ(values[27], "ab");

    // A step of -2 from 5 counts down past zero: 5, 3, 1, -1 as digits. In letters, -1 has no
    // letter form and gives an empty string, and upperCase selects capitals.
    LoadedElement down = numbering(5, -2, 0, 0, false, false);
    EXPECT_EQ(Values(down, rng, 4), (std::vector<std::string>{"5", "3", "1", "-1"}));
    LoadedElement downLetters = numbering(5, -2, 1, 0, false, true);
    EXPECT_EQ(Values(downLetters, rng, 4), (std::vector<std::string>{"E", "C", "A", ""}));
}

// With upperCase set, the value 100 comes out as Chinese numerals rather than digits, and
// zeroCount pads nothing. formalNumerals picks the formal numeral characters, and amountForm adds
// the money suffix.
TEST(GenerateValue, NumberingAsChinese) {
    RandomGenerator rng(1);
    const struct {
        bool formal;
        bool amount;
        std::string expected;
    } cases[] = {{false, true, "一百元整"},
                 {true, true, "壹佰元整"},
                 {false, false, "一百"},
                 {true, false, "壹佰"}};
    for (const auto& c : cases) {
        NumberingParams p;
        p.start = 100;
        p.step = 1;
        p.zeroCount = 3;
        p.upperCase = true;
        p.formalNumerals = c.formal;
        p.amountForm = c.amount;
        LoadedElement element = MakeElement(ElementType::Numbering, p);
        EXPECT_EQ(GenerateValue(element, rng), c.expected);
    }
}

// Letters count in bijective base 26, where A to Z stand for 1 to 26 and there is no zero digit.
// So 27 = 26·1 + 1 is AA, 52 = 26·1 + 26 is AZ, 702 = 26·26 + 26 is ZZ, and 703 = 26² + 26 + 1 is
// AAA. Zero and negative numbers give an empty string.
TEST(LettersOf, BijectiveBase26) {
    const struct {
        std::int64_t n;
        bool lower;
        std::string expected;
    } cases[] = {{1, false, "A"},   {26, false, "Z"},   {27, false, "AA"},   {52, false, "AZ"},
                 {53, false, "BA"}, {702, false, "ZZ"}, {703, false, "AAA"}, {28, true, "ab"},
                 {0, false, ""},    {-5, true, ""}};
    for (const auto& c : cases) EXPECT_EQ(LettersOf(c.n, c.lower), c.expected) << c.n;
}

// Numbers are read in groups of four digits under 万 and 亿, and a leading ten keeps its 一 (一十). A 零
// marks a gap, as in 105 and 1000001, but 120003000 has none because the lower group starts with a
// non-zero digit. From 10^13 up the result is 溢出, and negative numbers take the 负 prefix.
TEST(ChineseNumerals, SimpleAndFormal) {
    const struct {
        std::int64_t n;
        bool formal;
        std::string expected;
    } cases[] = {
        {0, false, "零"},
        {5, false, "五"},
        {10, false, "一十"},
        {15, false, "一十五"},
        {15, true, "壹拾伍"},
        {30, false, "三十"},
        {105, false, "一百零五"},
        {1000, false, "一千"},
        {1010, false, "一千零一十"},
        {10010, false, "一万零一十"},
        {100000, false, "一十万"},
        {1000001, false, "一百万零一"},
        {110000, false, "一十一万"},
        {100000000, false, "一亿"},
        {100000001, false, "一亿零一"},
        {100010000, false, "一亿零一万"},
        {120003000, false, "一亿二千万三千"},
        {1000000000000, false, "一万亿"},
        {1000100000000, false, "一万零一亿"},
        {9999999999999, false, "九万九千九百九十九亿九千九百九十九万九千九百九十九"},
        {20304050607, true, "贰佰零叁亿零肆佰零伍万零陆佰零柒"},
        {10000000000000, false, "溢出"},
        {-15, false, "负一十五"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChineseNumerals(c.n, c.formal), c.expected) << c.n;
}

// The amount form adds 元整 after the numerals. Zero stays a bare 零 and overflow a bare 溢出, both
// without the suffix, while negative numbers keep 负 and take it.
TEST(ChineseAmount, MoneyForm) {
    const struct {
        std::int64_t n;
        bool formal;
        std::string expected;
    } cases[] = {{123, false, "一百二十三元整"},
                 {123, true, "壹佰贰拾叁元整"},
                 {105, false, "一百零五元整"},
                 {10, false, "一十元整"},
                 {0, false, "零"},
                 {-5, false, "负五元整"},
                 {10000000000000, true, "溢出"}};
    for (const auto& c : cases) EXPECT_EQ(ChineseAmount(c.n, c.formal), c.expected) << c.n;
}

// Printable ASCII moves to the full-width block and a space becomes the ideographic space, as the
// first case shows. CR, LF, DEL, Chinese text and the empty string pass through unchanged.
TEST(ToFullWidth, PrintableAsciiAndSpace) {
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {{"Ab 1~!", "Ａｂ　１～！"}, {"北京\r\n", "北京\r\n"}, {"", ""}, {"\x7f", "\x7f"}};
    for (const auto& c : cases) EXPECT_EQ(ToFullWidth(c.in), c.expected) << c.in;
}

// Sets each minimum equal to its maximum, so every time draw is fixed and a filled template can be
// checked exactly.
TimeParams FixedRanges(int year, int month, int day, int hour, int minute, int second) {
    TimeParams r;
    r.yearMin = r.yearMax = year;
    r.monthMin = r.monthMax = month;
    r.dayMin = r.dayMax = day;
    r.hourMin = r.hourMax = hour;
    r.minuteMin = r.minuteMax = minute;
    r.secondMin = r.secondMax = second;
    return r;
}

// Digit markers pad month, day, hour, minute and second to two digits. The Chinese year marker
// spells 2013 digit by digit, while the other Chinese markers write numerals without padding, so
// day 5 becomes 五 and second 12 becomes 一十二. A marker may repeat, and an unknown one such as <周>
// is left as written.
TEST(FillTimeTemplate, Markers) {
    RandomGenerator rng(2);
    const TimeParams r = FixedRanges(2013, 3, 5, 9, 30, 12);
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"<年>年<月>月", "2013年03月"},
        {"<中年>年<中月>月", "二零一三年三月"},
        {"<年>-<月>-<日> <时>:<分>:<秒>", "2013-03-05 09:30:12"},
        {"<中日>日<中时>时<中分>分<中秒>秒", "五日九时三十分一十二秒"},
        {"<年><年> <周> 无标记", "20132013 <周> 无标记"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillTimeTemplate(rng, c.line, r), c.expected) << c.line;
}

// RangesAtTime collapses the ranges to the given moment. tm_year counts from 1900 and tm_mon from
// 0, so 113 and 2 mean 2013 and March, overriding the 1991 ranges.
TEST(FillTimeTemplate, SystemTimeCollapsesRanges) {
    RandomGenerator rng(2);
    std::tm now{};
    now.tm_year = 2013 - 1900;
    now.tm_mon = 2;
    now.tm_mday = 5;
    const TimeParams r = RangesAtTime(FixedRanges(1991, 1, 1, 0, 0, 0), now);
    EXPECT_EQ(FillTimeTemplate(rng, "<年>年<月>月", r), "2013年03月");
    EXPECT_EQ(FillTimeTemplate(rng, "<中年>年<中月>月", r), "二零一三年三月");
}

// Years are drawn from 2000 to 2009 and days from 1 to 30, and each marker draws on its own. Over
// 300 lines, the Chinese year sometimes names a different year than the digit year, and the days
// cover all 30 values from 01 to 30.
TEST(FillTimeTemplate, DrawsStayInRangeAndDigitAndChineseDiffer) {
    RandomGenerator rng(4);
    TimeParams r = FixedRanges(2000, 1, 1, 0, 0, 0);
    r.yearMax = 2009;
    r.dayMax = 30;
    std::set<std::string> days;
    int differing = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string v = FillTimeTemplate(rng, "<年>|<中年>|<日>", r);
        const std::string year = v.substr(0, 4);
        ASSERT_GE(year, "2000");
        ASSERT_LE(year, "2009");
        // The year occupies bytes 0 to 3 and the first '|' sits at byte 4, so the Chinese year
        // runs from byte 5 to the last '|'. Comparing it with the digit year spelt out counts the
        // lines where the two markers drew differently.
        if (ChineseDigits(std::stoi(year)) != v.substr(5, v.rfind('|') - 5)) ++differing;
        days.insert(v.substr(v.rfind('|') + 1));
    }
    EXPECT_GT(differing, 0);
    EXPECT_EQ(days.size(), 30u);
    EXPECT_EQ(*days.begin(), "01");
    EXPECT_EQ(*days.rbegin(), "30");
}

// Template lines are split on CRLF, and each is used once before any repeats, so every pair of
// draws covers both lines. substr(0, 3) takes the first character, which is three bytes in UTF-8.
TEST(GenerateValue, TimeLinesEachOnceBeforeRepeating) {
    RandomGenerator rng(8);
    TimeParams params;
    params.source = static_cast<int>(TimeSource::RandomTime);
    params.templates = "甲<年>\r\n乙<年>";
    LoadedElement element = MakeElement(ElementType::Time, params);
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> heads;
        for (const std::string& v : Values(element, rng, 2)) heads.insert(v.substr(0, 3));
        EXPECT_EQ(heads, (std::set<std::string>{"甲", "乙"}));
    }
}

// A Number from 1 to 3 with toChinese gives exactly 一, 二 and 三 over 60 draws. A maximum of 0 is
// normalised, so plain draws stay between 1 and 888, and a default Text element generates an empty
// value.
TEST(GenerateValue, NumberAsChineseAndOtherTypes) {
    RandomGenerator rng(6);
    NumberParams params;
    params.minimum = 1;
    params.maximum = 3;
    params.toChinese = true;
    LoadedElement number = MakeElement(ElementType::Number, params);
    std::set<std::string> seen;
    for (const std::string& v : Values(number, rng, 60)) seen.insert(v);
    EXPECT_EQ(seen, (std::set<std::string>{"一", "二", "三"}));

    params.toChinese = false;
    params.maximum = 0;  // normalised to 888
    LoadedElement plain = MakeElement(ElementType::Number, params);
    for (const std::string& v : Values(plain, rng, 100)) {
        EXPECT_GE(std::stoi(v), 1);
        EXPECT_LE(std::stoi(v), 888);
    }

    LoadedElement text = MakeElement(ElementType::Text, TextParams{});
    EXPECT_EQ(GenerateValue(text, rng), "");
}

}  // namespace
}  // namespace proseloom
