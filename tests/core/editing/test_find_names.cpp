/*
 * Tests NameMatcher, which matches a name against search text as a substring, as the whole name or
 * as a regular expression, with optional case folding. It also tests FindName, which walks a name
 * list from a selected index with one wrap-around. Both return a Result, so a bad pattern, or one
 * that reaches the match limit, fails with a message and is not taken as no match. The last test
 * uses ScriptRegex directly to show that LimitHit reflects only the latest Execute.
 */
#include <gtest/gtest.h>

#include "core/editing/find_names.h"

namespace proseloom {
namespace {

struct MatchCase {
    const char* text;
    const char* name;
    bool ignoreCase;
    bool wholeName;
    bool regex;
    bool matches;
};

TEST(FindNames, MatchingANameAgainstTheSearchText) {
    // With whole-name regex matching, only the engine's first match is compared with the name:
    // 模板|模板12 first matches the shorter 模板, so 模板12 is not a hit.
    const MatchCase cases[] = {
        // contains
        {"模板", "模板1", true, false, false, true},
        {"模板", "新模板12", true, false, false, true},
        {"b", "ABC", true, false, false, true},
        {"b", "ABC", false, false, false, false},
        {"模板2", "模板1", true, false, false, false},
        // equals
        {"模板", "模板", true, true, false, true},
        {"模板", "模板1", true, true, false, false},
        {"aBC", "Abc", true, true, false, true},
        {"aBC", "Abc", false, true, false, false},
        {"ab", "abab", true, true, false, false},
        // a regular expression somewhere in the name
        {"模板\\d+", "新模板12", true, false, true, true},
        {"模板\\d+", "模板", true, false, true, false},
        {"^a", "Abc", true, false, true, true},
        {"^a", "Abc", false, false, true, false},
        // a regular expression whose first match is the whole name
        {"模板\\d+", "模板12", true, true, true, true},
        {"模板\\d+", "新模板12", true, true, true, false},
        {"模板|模板12", "模板12", true, true, true, false},  // only the first match counts
        {"[a-c]+", "CAB", true, true, true, true},
        {"[a-c]+", "CAB", false, true, true, false},
    };
    for (const MatchCase& c : cases) {
        auto matcher = NameMatcher::Create(c.text, {c.ignoreCase, c.wholeName, c.regex});
        ASSERT_TRUE(matcher) << matcher.Message();
        const Result<bool> hit = matcher->Matches(c.name);
        ASSERT_TRUE(hit) << hit.Message();
        EXPECT_EQ(*hit, c.matches) << c.text << " / " << c.name << " case " << c.ignoreCase
                                   << " whole " << c.wholeName << " regex " << c.regex;
    }
}

struct OrderCase {
    const char* text;
    int selected;
    bool backwards;
    int found;  // -1: nothing
};

TEST(FindNames, SearchOrderWrapsAroundOnce) {
    const std::vector<std::string> names = {
        "======= 元素区 =======", "元素库", "甲", "乙", "甲", "丙"};
    const OrderCase cases[] = {
        {"甲", 2, false, 4},   {"甲", 4, false, 2},  // after the wrap-around
        {"甲", 4, true, 2},    {"甲", 2, true, 4},   // backwards wraps to the end
        {"乙", 3, false, 3},   {"乙", 3, true, 3},   // only the selected node itself
        {"元素", 1, false, 0}, {"元素", 0, true, 1},
        {"丁", 2, false, -1},  {"丁", 2, true, -1},  // nothing found
        {"甲", -1, false, 2},  {"甲", 6, true, 4},   // from before the first / after the last
        {"丙", 99, false, 5},  {"丙", -5, true, 5},  // out-of-range selections are clamped
    };
    for (const OrderCase& c : cases) {
        auto matcher = NameMatcher::Create(c.text, {true, false, false});
        ASSERT_TRUE(matcher);
        // Gives the found index, or nullopt when no name matches.
        const auto found = FindName(names, c.selected, c.backwards, *matcher);
        ASSERT_TRUE(found) << found.Message();
        EXPECT_EQ(found->value_or(-1), c.found)
            << c.text << " from " << c.selected << (c.backwards ? " backwards" : " forwards");
    }
    auto matcher = NameMatcher::Create("甲", {});
    ASSERT_TRUE(matcher);
    // An empty list gives no match, not an error.
    const auto none = FindName({}, 0, false, *matcher);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

TEST(FindNames, BadAndRunawayPatternsFailClearly) {
    const auto bad = NameMatcher::Create("模板(", {true, false, true});
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.Message().find("正则表达式有误：模板("), std::string::npos) << bad.Message();

    auto runaway = NameMatcher::Create("(a+)+$", {true, false, true});
    ASSERT_TRUE(runaway);
    // The second name, 30 a's then !, drives (a+)+$ to the match limit, so the search fails there
    // with kRegexTooComplex and never reaches "aa".
    const std::vector<std::string> names = {"b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!", "aa"};
    const auto found = FindName(names, 0, false, *runaway);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.Message(), kRegexTooComplex);
    // The same pattern on a name it settles quickly still matches.
    const Result<bool> small = runaway->Matches("aaa");
    ASSERT_TRUE(small);
    EXPECT_TRUE(*small);
}

// Without a limit the engine keeps its own; a limit is reported only when it was reached.
TEST(FindNames, TheMatchLimitIsReportedOnlyWhenReached) {
    ScriptRegex re;
    ASSERT_TRUE(re.Create("(a+)+$", true, true, false));
    re.SetMatchLimit(kFindMatchLimit);
    // Four a's stay within kFindMatchLimit, so the match is found and no limit is reported.
    EXPECT_EQ(re.Execute("aaaa"), 1);
    EXPECT_FALSE(re.LimitHit());
    // 30 a's then ! reach the limit: Execute returns 0 and LimitHit is set.
    EXPECT_EQ(re.Execute(std::string(30, 'a') + "!"), 0);
    EXPECT_TRUE(re.LimitHit());
    // A quick non-match clears the flag, so it describes only the last Execute.
    EXPECT_EQ(re.Execute("b"), 0);
    EXPECT_FALSE(re.LimitHit());
}

}  // namespace
}  // namespace proseloom
