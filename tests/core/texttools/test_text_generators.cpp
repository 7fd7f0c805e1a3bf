#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/textio/text_utils.h"
#include "core/texttools/text_generators.h"

namespace proseloom {
namespace {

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
    auto with = [](std::int64_t start, std::int64_t step, std::int64_t end) {
        SequenceOptions o;
        o.start = start, o.step = step, o.end = end, o.zeroCount = 0, o.fixedWidth = false;
        return o;
    };
    SequenceOptions letters = with(25, 1, 28);
    letters.letters = true;
    SequenceOptions capitals = letters;
    capitals.upperCase = true;
    SequenceOptions zeros = with(5, 118, 123);
    zeros.zeroCount = 3;
    SequenceOptions equal = zeros;
    equal.fixedWidth = true;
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

TEST(SequenceTest, SeparatorBackslashN) {
    EXPECT_EQ(SequenceSeparator("\\n"), "\r\n");
    EXPECT_EQ(SequenceSeparator(","), ",");
}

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
    options.chinese = true;
    options.lengthMin = options.lengthMax = 0;  // 0 means 8
    for (const std::string& g :
         Items([&](const ItemSink& s) { return RandomGroups(options, rng, s); }))
        EXPECT_EQ(CharCount(g), 8) << g;
    options.groups = kMaxToolItems + 1;
    Status status;
    EXPECT_TRUE(
        Items([&](const ItemSink& s) { return RandomGroups(options, rng, s); }, &status).empty());
    EXPECT_FALSE(status.Ok());
}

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

}  // namespace
}  // namespace proseloom
