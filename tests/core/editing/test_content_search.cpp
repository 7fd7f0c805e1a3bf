/*
 * Exercises ContentSearch. Create compiles a search text with three options, Find finds the next
 * or previous match from a selection, ReplaceAll replaces every match, and ReplacementAt gives a
 * replacement only when the selection is exactly one match. Every call returns a Result, so empty
 * searches, bad patterns and patterns the engine gives up on show as failures, not as no match.
 * Offsets are UTF-8 byte positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/editing/content_search.h"

namespace proseloom {
namespace {

struct FindCase {
    const char* what;
    const char* text;
    const char* find;
    FindOptions options;  // ignore case, whole match, regular expression
    // The current selection: forwards the search starts at its end, backwards before its start.
    TextSpan selection;
    bool backwards;
    std::optional<TextSpan> found;
};

TEST(ContentSearch, FindsForwardsAndBackwardsWithOneWrap) {
    const FindOptions plain{false, false, false};
    const FindOptions noCase{true, false, false};
    // The whole-match options here also ignore case.
    const FindOptions whole{true, true, false};
    const FindOptions regex{false, false, true};
    // From the caret {1,1} the next ab is {3,5}; from the last match, forwards wraps to {0,2}; a
    // lone match is found again as itself. Plain searches take . and $ literally. Chinese has no
    // word edges, so whole-match finds 北京 at bytes 6 to 12 inside a sentence. With {0,7} selecting
    // 模板1, the regex finds 模板22 at 8 to 16. On "bab", a* skips the empty match and finds the a at
    // 1 to 2, and $ matches before CR LF.
    const FindCase cases[] = {
        {"after the caret", "ab ab ab", "ab", plain, {1, 1}, false, TextSpan{3, 5}},
        {"after the selection", "ab ab ab", "ab", plain, {3, 5}, false, TextSpan{6, 8}},
        {"wraps to the start", "ab ab ab", "ab", plain, {6, 8}, false, TextSpan{0, 2}},
        {"backwards", "ab ab ab", "ab", plain, {6, 8}, true, TextSpan{3, 5}},
        {"backwards wraps to the end", "ab ab ab", "ab", plain, {0, 2}, true, TextSpan{6, 8}},
        {"the only match again", "xx ab", "ab", plain, {3, 5}, false, TextSpan{3, 5}},
        {"case compared", "AB ab", "ab", plain, {0, 0}, false, TextSpan{3, 5}},
        {"case ignored", "AB ab", "ab", noCase, {0, 0}, false, TextSpan{0, 2}},
        {"nothing", "abc", "x", plain, {0, 0}, false, std::nullopt},
        {"literal dots", "a.c abc", "b.", plain, {0, 0}, false, std::nullopt},
        {"literal dollar", "a$1", "$1", plain, {0, 0}, false, TextSpan{1, 3}},
        {"whole: not inside a word", "cats cat", "cat", whole, {0, 0}, false, TextSpan{5, 8}},
        {"whole: Chinese has no word edges",
         "我去北京玩",
         "北京",
         whole,
         {0, 0},
         false,
         TextSpan{6, 12}},
        {"whole: a letter beside Chinese", "a北京", "北京", whole, {0, 0}, false, TextSpan{1, 7}},
        {"regex", "模板1 模板22", "模板\\d+", regex, {0, 7}, false, TextSpan{8, 16}},
        {"regex, empty matches skipped", "bab", "a*", regex, {0, 0}, false, TextSpan{1, 2}},
        {"regex, lines end at CR LF", "x1\r\nx2", "\\d$", regex, {0, 0}, false, TextSpan{1, 2}},
    };
    for (const FindCase& c : cases) {
        Result<ContentSearch> search = ContentSearch::Create(c.find, c.options);
        ASSERT_TRUE(search.Ok()) << c.what << ": " << search.Message();
        // A failed Result is an engine error, and an empty optional means no match.
        Result<std::optional<TextSpan>> found = search->Find(c.text, c.selection, c.backwards);
        ASSERT_TRUE(found.Ok()) << c.what;
        EXPECT_EQ(*found, c.found) << c.what;
    }
}

struct ReplaceCase {
    const char* what;
    const char* text;
    const char* find;
    const char* with;
    FindOptions options;
    const char* expected;
    int count;
};

TEST(ContentSearch, ReplacesEveryMatchAndCountsThem) {
    // Plain mode keeps $1$$ literal, while regex mode fills $1 from group 1; ^ on CRLF text
    // matches at both line starts, giving 2.
    const ReplaceCase cases[] = {
        {"plain", "ab Ab ab", "ab", "x", {false, false, false}, "x Ab x", 2},
        {"case ignored", "ab Ab ab", "ab", "x", {true, false, false}, "x x x", 3},
        {"whole", "cat cats", "cat", "dog", {true, true, false}, "dog cats", 1},
        {"dollar stays literal", "ab", "a", "$1$$", {false, false, false}, "$1$$b", 1},
        {"groups", "2024年1999年", "(\\d+)年", "$1 年", {false, false, true}, "2024 年1999 年", 2},
        {"nothing", "abc", "x", "y", {false, false, false}, "abc", 0},
        {"line starts", "a\r\nb", "^", "> ", {false, false, true}, "> a\r\n> b", 2},
    };
    for (const ReplaceCase& c : cases) {
        Result<ContentSearch> search = ContentSearch::Create(c.find, c.options);
        ASSERT_TRUE(search.Ok()) << c.what;
        Result<ContentReplaced> replaced = search->ReplaceAll(c.text, c.with);
        ASSERT_TRUE(replaced.Ok()) << c.what;
        EXPECT_EQ(replaced->text, c.expected) << c.what;
        EXPECT_EQ(replaced->count, c.count) << c.what;
    }
}

TEST(ContentSearch, ReplacesASelectionOnlyWhenItIsAMatch) {
    Result<ContentSearch> search = ContentSearch::Create("(\\w)(\\d)", {false, false, true});
    ASSERT_TRUE(search.Ok());
    const std::string text = "a1 b2";
    // {3,5} is exactly b2, so $2$1 gives 2b; {3,4} is only part of a match, and the empty {2,2}
    // matches nothing.
    EXPECT_EQ(search->ReplacementAt(text, {3, 5}, "$2$1").Value(),
              std::optional<std::string>("2b"));
    EXPECT_EQ(search->ReplacementAt(text, {3, 4}, "$2$1").Value(), std::nullopt);
    EXPECT_EQ(search->ReplacementAt(text, {2, 2}, "$2$1").Value(), std::nullopt);
}

TEST(ContentSearch, APatternTheEngineGivesUpOnIsAnError) {
    // Forty a's followed by b make (a+)+$ backtrack without end, so the engine gives up even
    // though the alternative x matches elsewhere.
    const std::string text = "x" + std::string(40, 'a') + "b x";
    Result<ContentSearch> search = ContentSearch::Create("x|(a+)+$", {false, false, true});
    ASSERT_TRUE(search.Ok());
    // Giving up fails the whole call, for replacing and for finding in both directions.
    EXPECT_FALSE(search->ReplaceAll(text, "y").Ok());
    EXPECT_FALSE(search->Find(text, {1, 1}, false).Ok());
    EXPECT_FALSE(search->Find(text, {1, 1}, true).Ok());
}

TEST(ContentSearch, RefusesAnEmptySearchAndABadPattern) {
    EXPECT_FALSE(ContentSearch::Create("", {}).Ok());
    const Result<ContentSearch> bad = ContentSearch::Create("(a", {false, false, true});
    ASSERT_FALSE(bad.Ok());
    // The error message quotes the bad pattern.
    EXPECT_NE(bad.Message().find("(a"), std::string::npos);
    // A pattern that compiles only inside the whole-match group is refused too.
    EXPECT_FALSE(ContentSearch::Create("a)|(b", {false, true, true}).Ok());
}

// A pattern that matches only empty text everywhere finds nothing and stays linear.
TEST(ContentSearch, EmptyMatchesEverywhereEndTheSearch) {
    // 262144 bytes of b, where a* can match only empty text.
    const std::string text(1 << 18, 'b');
    Result<ContentSearch> search = ContentSearch::Create("a*", {false, false, true});
    ASSERT_TRUE(search.Ok());
    Result<std::optional<TextSpan>> found = search->Find(text, {0, 0}, false);
    ASSERT_TRUE(found.Ok());
    EXPECT_FALSE(found->has_value());
}

}  // namespace
}  // namespace proseloom
