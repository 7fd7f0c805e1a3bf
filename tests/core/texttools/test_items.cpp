#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/texttools/items.h"

namespace proseloom {
namespace {

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

TEST(SplitItemsTest, CutsAtTheSeparatorAndAnyLineBreak) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"a\r\nb\nc\rd", "\r\n", {"a", "b", "c", "d"}},
        {"a\r\nb\r\n", "", {"a", "b"}},        // a closing break adds nothing
        {"a\r\n\r\nb", "\n", {"a", "", "b"}},  // empty lines in the middle count
        {"a\r\r\nb", "\r\n", {"a", "", "b"}},  // lone CR, then CR LF
        {"", "\r\n", {}},
        {"\r\n", "\r\n", {""}},
        {"a,b,,c,", ",", {"a", "b", "", "c"}},
        {"a\r\nb,c", ",", {"a\r\nb", "c"}},  // a line break is no separator then
        {"x||y||", "||", {"x", "y"}},        // separators of two characters
        {"x|||y", "||", {"x", "|y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Strings(SplitItems(c.text, c.separator)), c.items) << c.text;
}

TEST(SplitItemsTest, JoinUsesCrLfForLineBreaks) {
    EXPECT_EQ(JoinItems({"a", "b"}, "\n"), "a\r\nb");
    EXPECT_EQ(JoinItems({"a", "b"}, ", "), "a, b");
    EXPECT_EQ(JoinItems({}, ","), "");
}

TEST(WordLinesTest, DropsEveryBlankLineTheLastOneToo) {
    // A final blank line without a break used to survive as a two-space word.
    EXPECT_EQ(Strings(WordLines("  \r\n  ")), std::vector<std::string>{});
    EXPECT_EQ(Strings(WordLines("a\r\n \t\xE3\x80\x80\r\nb\r\n  ")),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Strings(WordLines(" a \r\n")), std::vector<std::string>{" a "});
}

}  // namespace
}  // namespace proseloom
