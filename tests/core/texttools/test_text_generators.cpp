/*
 * Tests the generators: SequenceItems, RandomGroups and RandomTimes each push items to an ItemSink
 * and return a Status, and Items gathers the items along with that Status. SequenceCount and
 * CheckTimeRanges check the inputs without producing anything, and requests above kMaxToolItems
 * are refused with no item made.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/textio/text_utils.h"
#include "core/texttools/text_generators.h"

namespace proseloom {
namespace {

// When status is given it receives the producer's Status, so a refusal can be checked together
// with the empty list.
std::vector<std::string> Items(const std::function<Status(const ItemSink&)>& produce,
                               Status* status = nullptr) {
    std::vector<std::string> items;
    Status done = produce([&](std::string_view item) {
        items.emplace_back(item);
        return true;
    });
    if (status) *status = done;
    return items;
}

TEST(SequenceTest, ValuesAndForms) {
    struct Case {
        SequenceOptions options;
        std::vector<std::string> items;
    };
    // zeroCount 0 and fixedWidth false give plain decimal values, so each case sets only the form
    // it tests.
    auto with = [](std::int64_t start, std::int64_t step, std::int64_t end) {
        SequenceOptions o;
        o.start = start, o.step = step, o.end = end, o.zeroCount = 0, o.fixedWidth = false;
        return o;
    };
    // Letters count from a = 1, so 25 to 28 gives y, z, aa, ab.
    SequenceOptions letters = with(25, 1, 28);
    letters.letters = true;
    SequenceOptions capitals = letters;
    capitals.upperCase = true;
    // Three zeros without equal width are a plain prefix: 5 becomes 0005 and 5 + 118 = 123 becomes
    // 000123; with fixedWidth both pad to four.
    SequenceOptions zeros = with(5, 118, 123);
    zeros.zeroCount = 3;
    SequenceOptions equal = zeros;
    equal.fixedWidth = true;
    // upperCase on numbers gives Chinese numerals, and the template puts each value at its marker.
    SequenceOptions chinese = with(15, 1, 15);
    chinese.upperCase = true;
    SequenceOptions templ = with(1, 1, 2);
    templ.templ = "【关键词<序列>】";
    const Case cases[] = {
        {with(1, 2, 6), {"1", "3", "5"}},
        {with(5, -2, 1), {"5", "3", "1"}},
        {with(5, 1, 1), {}},
        {letters, {"y", "z", "aa", "ab"}},
        {capitals, {"Y", "Z", "AA", "AB"}},
        {zeros, {"0005", "000123"}},
        {equal, {"0005", "0123"}},
        {chinese, {"一十五"}},
        {templ, {"【关键词1】", "【关键词2】"}},
        // The top of the 64-bit range ends instead of wrapping round.
        {with(INT64_MAX - 2, 1, INT64_MAX),
         {"9223372036854775805", "9223372036854775806", "9223372036854775807"}},
        {with(2147483646, 1, 2147483647), {"2147483646", "2147483647"}},
        {with(INT64_MIN + 1, -5, INT64_MIN), {"-9223372036854775807"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Items([&](const ItemSink& s) { return SequenceItems(c.options, s); }), c.items)
            << c.options.start;
}

// Width is the larger of the widest value, sign included, and zeroCount + 1: 9998 to 10001 is five
// wide with 0 or 3 zeros and six with 5, and 1 to 3 with 3 zeros is four. The sign stays in front
// of the zeros.
TEST(SequenceTest, EqualWidthPadsToTheWidestValueAndKeepsTheSign) {
    // Values used to be cut to the zeros' width: 9998 9999 0000 0001, the sign dropped.
    auto equal = [](std::int64_t start, std::int64_t step, std::int64_t end, int zeros) {
        SequenceOptions o;
        o.start = start, o.step = step, o.end = end, o.zeroCount = zeros, o.fixedWidth = true;
        return Items([&](const ItemSink& s) { return SequenceItems(o, s); });
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(equal(9998, 1, 10001, 3), (V{"09998", "09999", "10000", "10001"}));
    EXPECT_EQ(equal(9998, 1, 10001, 0), (V{"09998", "09999", "10000", "10001"}));
    EXPECT_EQ(equal(9998, 1, 10001, 5), (V{"009998", "009999", "010000", "010001"}));
    EXPECT_EQ(equal(1, 1, 3, 3), (V{"0001", "0002", "0003"}));
    EXPECT_EQ(equal(-2, 1, 2, 3), (V{"-002", "-001", "0000", "0001", "0002"}));
    EXPECT_EQ(equal(-2, 1, 2, 0), (V{"-2", "-1", "00", "01", "02"}));
    EXPECT_EQ(equal(10, -5, -10, 0), (V{"010", "005", "000", "-05", "-10"}));
    // The width comes from the last value reached, not the end asked for.
    EXPECT_EQ(equal(1, 50, 120, 0), (V{"001", "051", "101"}));
    // INT64_MIN + INT64_MAX = -1, and the next step would pass 0, so two values come out and -1 is
    // padded to the twenty characters of INT64_MIN.
    EXPECT_EQ(equal(INT64_MIN, INT64_MAX, 0, 0),
              (V{"-9223372036854775808", "-0000000000000000001"}));
    // With 3 zeros the width is five, taken from 20000, and all 20000 values stay distinct.
    const V all = equal(1, 1, 20000, 3);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 20000u);
    EXPECT_EQ(all.front(), "00001");
    EXPECT_EQ(all.back(), "20000");
}

// Step 0 and any count above kMaxToolItems are refused, including the full 64-bit range, whose
// count does not fit in 64 bits, and 0 to 2147483647, which is 2^31 values. The message must
// contain the given text; exactly kMaxToolItems is accepted and counted.
TEST(SequenceTest, RefusesStepZeroAndCountsAboveTheCap) {
    struct Case {
        std::int64_t start, step, end;
        std::string message;
    };
    const Case cases[] = {{1, 0, 100, "间隔值不能为 0"},
                          {1, 1, kMaxToolItems + 1, "序列项数过多"},
                          {INT64_MIN, 1, INT64_MAX, "序列项数过多"},
                          {0, 1, 2147483647, "序列项数过多"}};
    for (const Case& c : cases) {
        SequenceOptions options;
        options.start = c.start, options.step = c.step, options.end = c.end;
        Status status;
        EXPECT_TRUE(
            Items([&](const ItemSink& s) { return SequenceItems(options, s); }, &status).empty());
        EXPECT_FALSE(status.Ok());
        EXPECT_NE(status.Message().find(c.message), std::string::npos) << status.Message();
    }
    SequenceOptions full;
    full.start = 1, full.end = kMaxToolItems;
    EXPECT_EQ(*SequenceCount(full), kMaxToolItems);
}

// The two characters backslash and n become CR LF; any other separator passes unchanged.
TEST(SequenceTest, SeparatorBackslashN) {
    EXPECT_EQ(SequenceSeparator("\\n"), "\r\n");
    EXPECT_EQ(SequenceSeparator(","), ",");
}

// Equal minimum and maximum lengths fix each group at three characters, and only capitals are
// ticked.
TEST(RandomGroupsTest, LengthsClassesAndTables) {
    RandomGenerator rng(2);
    RandomTextOptions options;
    options.lengthMin = options.lengthMax = 3;
    options.groups = 2;
    options.lowerLetters = options.digits = false;
    options.upperLetters = true;
    const auto capitals = Items([&](const ItemSink& s) { return RandomGroups(options, rng, s); });
    ASSERT_EQ(capitals.size(), 2u);
    for (const std::string& g : capitals) {
        ASSERT_EQ(g.size(), 3u);
        for (char c : g) EXPECT_TRUE(c >= 'A' && c <= 'Z') << g;
    }
    // No class ticked is refused: nothing is made that was not asked for.
    options.upperLetters = false;
    Status none;
    EXPECT_TRUE(
        Items([&](const ItemSink& s) { return RandomGroups(options, rng, s); }, &none).empty());
    EXPECT_EQ(none.Message(), "请至少勾选一种数母成分：数字、小字母或大字母");
    // CharCount counts characters, not bytes, so each Chinese group must have eight of them.
    options.chinese = true;
    options.lengthMin = options.lengthMax = 0;  // 0 means 8
    for (const std::string& g :
         Items([&](const ItemSink& s) { return RandomGroups(options, rng, s); }))
        EXPECT_EQ(CharCount(g), 8) << g;
    // A group count above the cap is refused before anything is made.
    options.groups = kMaxToolItems + 1;
    Status status;
    EXPECT_TRUE(
        Items([&](const ItemSink& s) { return RandomGroups(options, rng, s); }, &status).empty());
    EXPECT_FALSE(status.Ok());
}

// One-value year, month and day ranges fix the date; the bar in the template is plain text, and
// count 3 gives three equal items.
TEST(RandomTimesTest, TemplatesAndEmptyBox) {
    RandomGenerator rng(4);
    RandomTimeOptions options;
    options.ranges.yearMin = options.ranges.yearMax = 2008;
    options.ranges.monthMin = options.ranges.monthMax = 8;
    options.ranges.dayMin = options.ranges.dayMax = 8;
    options.count = 3;
    options.templates = "<年>|<中年>";
    EXPECT_EQ(Items([&](const ItemSink& s) { return RandomTimes(options, rng, s); }),
              (std::vector<std::string>(3, "2008|二零零八")));
    // An empty box used to draw line 0; it falls back to the default line.
    for (const char* empty : {"", "\r\n"}) {
        options.templates = empty;
        options.count = 1;
        EXPECT_EQ(Items([&](const ItemSink& s) { return RandomTimes(options, rng, s); }),
                  (std::vector<std::string>{"2008-08-08 00:00:00"}));
    }
}

// Hours, minutes and seconds get their full ranges, so only the date fields differ between the
// cases.
TimeParams Ranges(int y1, int y2, int mo1, int mo2, int d1, int d2) {
    TimeParams r;
    r.yearMin = y1, r.yearMax = y2, r.monthMin = mo1, r.monthMax = mo2, r.dayMin = d1,
    r.dayMax = d2, r.hourMin = 0, r.hourMax = 23, r.minuteMin = 0, r.minuteMax = 59,
    r.secondMin = 0, r.secondMax = 59;
    return r;
}

// Minimum and maximum may come in either order, and each field is checked against its own bounds.
// A day range that no chosen month and year can reach is refused, so 29 February passes for 2012
// but not for 2011.
TEST(RandomTimesTest, RangesStayInsideTheFields) {
    const struct {
        TimeParams ranges;
        std::string problem;  // empty: accepted
    } cases[] = {
        {Ranges(2005, 2012, 1, 12, 1, 31), ""},
        {Ranges(2012, 2005, 12, 1, 31, 1), ""},  // either order
        {Ranges(2005, 2012, 1, 13, 1, 28), "月的范围只能在 1 到 12 之间：1-13"},
        {Ranges(-5, -5, 1, 12, 1, 28), "年的范围只能在 1 到 9999 之间：-5"},
        {Ranges(2005, 2012, 0, 12, 1, 28), "月的范围只能在 1 到 12 之间：0-12"},
        {Ranges(2005, 2012, 1, 12, 1, 32), "日的范围只能在 1 到 31 之间：1-32"},
        // No February has a 30th: there is no date to give.
        {Ranges(2011, 2012, 2, 2, 30, 31), "没有 30 日及以后的日子"},
        {Ranges(2011, 2011, 2, 2, 29, 29), "没有 29 日及以后的日子"},
        {Ranges(2012, 2012, 2, 2, 29, 29), ""},
    };
    for (const auto& c : cases) {
        const Status status = CheckTimeRanges(c.ranges);
        EXPECT_EQ(status.Ok(), c.problem.empty()) << c.problem;
        // Finding an empty text gives 0, so this check passes for every accepted case.
        EXPECT_NE(status.Message().find(c.problem), std::string::npos) << status.Message();
    }
    // Hours outside 0 to 23 are refused, and RandomTimes with those ranges gives no item.
    TimeParams hours = Ranges(2005, 2012, 1, 12, 1, 28);
    hours.hourMin = 25, hours.hourMax = 30;
    EXPECT_EQ(CheckTimeRanges(hours).Message(), "时的范围只能在 0 到 23 之间：25-30");
    RandomGenerator rng(1);
    RandomTimeOptions options;
    options.ranges = hours;
    EXPECT_TRUE(Items([&](const ItemSink& s) { return RandomTimes(options, rng, s); }).empty());
}

// The two template lines are separated by CR LF and each item uses one of them. The set seen over
// 2000 draws must equal the real dates in both forms: 27 and 28 February 2011 and 27 to 29
// February 2012.
TEST(RandomTimesTest, OnlyDatesThatExist) {
    // Days 27 to 31 of February 2011 and 2012: 2011-02-30 used to come out.
    RandomGenerator rng(3);
    RandomTimeOptions options;
    options.ranges = Ranges(2011, 2012, 2, 2, 27, 31);
    options.templates = "<年>-<月>-<日>\r\n<中年>年<中月>月<中日>日";
    options.count = 2000;
    std::set<std::string> seen;
    for (const std::string& value :
         Items([&](const ItemSink& s) { return RandomTimes(options, rng, s); }))
        seen.insert(value);
    const std::set<std::string> existing = {"2011-02-27",
                                            "2011-02-28",
                                            "2012-02-27",
                                            "2012-02-28",
                                            "2012-02-29",
                                            "二零一一年二月二十七日",
                                            "二零一一年二月二十八日",
                                            "二零一二年二月二十七日",
                                            "二零一二年二月二十八日",
                                            "二零一二年二月二十九日"};
    EXPECT_EQ(seen, existing);
}

}  // namespace
}  // namespace proseloom
