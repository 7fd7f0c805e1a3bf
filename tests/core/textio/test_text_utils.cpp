/*
 * Exercises the text helpers through table-driven cases, each feeding one call and comparing its
 * result and, where a position is passed by reference, the position it leaves behind. Marker
 * extraction, word-list matching, batch replacing and searching are checked for case-insensitive
 * matches that can differ in byte length from the marker. Counting and cutting are checked to work
 * in characters, with a CR LF pair and each ill-formed byte counted as one. Splitting, line-break
 * conversion and number reading are checked at empty, out-of-range and overflowing input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <utility>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// The expected positions count bytes from 1, and after a match the position points just past the
// tail: in "a<b>c</b>d" the tail fills bytes 6 to 9, so the position becomes 10. A failed search
// leaves the position as it was.
TEST(ExtractBetween, FindsMarkersIgnoringCaseAndMovesPosition) {
    struct Case {
        const char* text;
        const char* head;
        const char* tail;
        int position;
        const char* expected;
        int positionAfter;
    };
    const Case cases[] = {
        {"a<b>c</b>d", "<b>", "</b>", 0, "c", 10},
        {"a<B>c</b>d", "<b>", "</B>", 1, "c", 10},
        {"<b>1</b><b>2</b>", "<b>", "</b>", 9, "2", 17},
        {"a<b>c", "<b>", "</b>", 1, "", 1},      // no tail: position unchanged
        {"a<b>c</b>", "<i>", "</b>", 3, "", 3},  // no head
        {"标题：中文。", "", "：", 0, "标题", 10},
        {"标题：中文。", "：", "", 0, "中文。", 19},
        {"abc", "", "", 0, "abc", 4},
        {"abc", "", "c", 2, "", 2},     // an empty head is only the start
        {"aSbc", "ſ", "c", 0, "b", 5},  // folding may match fewer bytes than the marker has
    };
    for (const Case& c : cases) {
        int position = c.position;
        EXPECT_EQ(ExtractBetween(c.text, c.head, c.tail, position), c.expected) << c.text;
        EXPECT_EQ(position, c.positionAfter) << c.text;
    }
}

// The head uses doubled single quotes for a double quote. The first link matches in quoted form,
// the second only when the quotes are dropped, and the third has the wrong class, so the loop ends
// with the position at -2.
TEST(ExtractNextBetween, LoopsUntilExhaustedAndRetriesWithoutQuotes) {
    const std::string page = "<a class=\"x\">1</a><a class=x>2</a><a class=y>3</a>";
    std::vector<std::string> found;
    int position = 0;
    // The guard stops the loop after ten calls if the position never reaches -2.
    for (int guard = 0; guard < 10 && position != -2; ++guard) {
        std::string item = ExtractNextBetween(page, "class=''x''>", "</a>", position);
        // The call that sets -2 returns nothing worth keeping, so its result is not collected.
        if (position != -2) found.push_back(item);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(position, -2);
    // Once exhausted, the position stays at -2 and later calls return empty text.
    EXPECT_EQ(ExtractNextBetween(page, "<a", ">", position), "");
    EXPECT_EQ(position, -2);
}

// Words are split on "|" and empty pieces are ignored, so a list of only separators matches
// nothing. The expected where values are 1-based byte positions, for example 4 for 文 after the six
// bytes of 中. In every-word mode no word is reported and where is that of b, the list's last word.
TEST(MatchWordList, AnyAndEveryWord) {
    struct Case {
        const char* text;
        const char* words;
        bool any;
        bool found;
        const char* matched;
        int where;
    };
    const Case cases[] = {
        {"xab", "a||b", false, true, "", 3},  {"xab", "", false, false, "", -1},
        {"xab", "||", false, false, "", -1},  {"xab", "c|a", false, false, "", -1},
        {"xAb", "c|a|b", true, true, "a", 2}, {"中文ab", "文", true, true, "文", 4},
        {"xab", "c|d", true, false, "", -1},
    };
    for (const Case& c : cases) {
        const WordListMatch m = MatchWordList(c.text, c.words, c.any);
        EXPECT_EQ(m.found, c.found) << c.words;
        EXPECT_EQ(m.matchedWord, c.matched) << c.words;
        EXPECT_EQ(m.where, c.where) << c.words;
    }
    // A custom separator works the same way, with its empty piece skipped.
    EXPECT_TRUE(MatchWordList("a,b", "a,,b", false, ",").found);
}

// Items are applied in order to the running result, so "abc" becomes "bbc" after a to b and then
// "xxc" after b to x. The later cases show that a single replacement is reused for every item only
// when asked, that false in the sixth argument ignores case, and that a count of 2 stops after two
// replacements.
TEST(BatchReplace, ItemsFeedLaterItems) {
    EXPECT_EQ(BatchReplace("abc", "a|b", "b|x"), "xxc");
    EXPECT_EQ(BatchReplace("a-b-c", "a|b|c", "1", "|", true), "1-1-1");
    EXPECT_EQ(BatchReplace("a-b-c", "a|b|c", "1", "|", false), "1--");
    EXPECT_EQ(BatchReplace("A-a", "a", "x", "|", false, false), "x-x");
    EXPECT_EQ(BatchReplace("A-a", "a", "x", "|", false, true), "A-x");
    EXPECT_EQ(BatchReplace("aaaa", "a", "b", "|", false, true, 2), "bbaa");
    EXPECT_EQ(BatchReplace("a||b", "||", "|", "#"), "a|b");
    EXPECT_EQ(BatchReplace("abc", "", "x"), "abc");
    EXPECT_EQ(BatchReplace("Ｋ中ｋ", "ｋ", "k", "|", false, false), "k中k");
    EXPECT_EQ(BatchReplace("xsyS", "ſ", "Z", "|", false, false), "xZyZ");
}

// Mode 1 counts a CR LF pair as one character and mode 2 counts it as two. A lone ill-formed byte
// such as 0xFF still counts as one.
TEST(CharCounting, CountsAndCutsByCharacter) {
    const std::string text = "中a\r\n文";
    EXPECT_EQ(CharCount(text, 1), 4);
    EXPECT_EQ(CharCount(text, 2), 5);
    EXPECT_EQ(CharCount("中a\r\n", 1), 3);
    EXPECT_EQ(CharCount("中a\r\n", 2), 4);
    EXPECT_EQ(CharCount("\r\r\n\n", 1), 3);
    EXPECT_EQ(CharCount("😀\xFF", 1), 2);
    EXPECT_EQ(CharCount("", 1), 0);

    struct Mid {
        int start;
        int length;
        const char* expected;
    };
    // Starts are 1-based in characters, with 0 reading like 1. A negative start counts back from
    // the end, so -4 in this four-character text is the first character. Lengths past the end are
    // clipped.
    const Mid mids[] = {{1, 1, "中"}, {0, 2, "中a"}, {3, 1, "\r\n"}, {3, 9, "\r\n文"},
                        {2, 0, ""},   {5, 1, ""},    {-4, 1, "中"}};
    for (const Mid& m : mids) EXPECT_EQ(CharMid(text, m.start, m.length), m.expected) << m.start;

    // A negative count drops that many characters from the end, and an empty result follows once
    // it covers the whole text.
    const std::pair<int, const char*> lefts[] = {
        {1, "中"}, {0, ""}, {9, "中a\r\n文"}, {-1, "中a\r\n"}, {-3, "中"}, {-4, ""}, {-9, ""}};
    for (const auto& [n, expected] : lefts) EXPECT_EQ(CharLeft(text, n), expected) << n;
}

// 中 and 文 take three bytes each, so a limit of 5 keeps only 中.
TEST(CutToByteLimit, NeverSplitsACharacter) {
    EXPECT_EQ(CutToByteLimit("中文ab", 5), "中");
    EXPECT_EQ(CutToByteLimit("中文ab", 6), "中文");
    EXPECT_EQ(CutToByteLimit("中文ab", 100), "中文ab");
    EXPECT_EQ(CutToByteLimit("中", 0), "");
    // Every limit lands on the last character end that fits, ill-formed bytes being characters of
    // their own.
    const std::string texts[] = {"a中😀b\r\n文",
                                 "\x80\x80中\xE4\xB8"
                                 "a\xF0\x9F\x98\x80\xFF\xF0\x9F"};
    for (const std::string& text : texts) {
        for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
            std::size_t expected = 0;
            // The expected cut comes from stepping one character end at a time until the next end
            // would pass the limit.
            while (expected < text.size() && NextCharEnd(text, expected) <= limit)
                expected = NextCharEnd(text, expected);
            EXPECT_EQ(CutToByteLimit(text, limit), text.substr(0, expected)) << limit;
        }
    }
}

// Empty pieces are kept, empty text gives one empty piece, and an empty separator leaves the text
// whole.
TEST(Splitting, TextAndLines) {
    EXPECT_EQ(SplitText("a||b", "|"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitText("", "|"), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitText("a|b", ""), (std::vector<std::string>{"a|b"}));
    // Joining undoes splitting, empty pieces included.
    for (const char* text : {"a||b", "", "甲┊?┊乙┊?┊"})
        EXPECT_EQ(JoinText(SplitText(text, "┊?┊"), "┊?┊"), text);
    EXPECT_EQ(SplitText("a换行b", "换行"), (std::vector<std::string>{"a", "b"}));
    // SplitLines accepts all three break forms and adds no empty line after a trailing break.
    // Leading empty lines are kept.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("\r\n\r\nx"), (std::vector<std::string>{"", "", "x"}));
    EXPECT_TRUE(SplitLines("").empty());
    // A pair of single quotes becomes a double quote, while a lone one stays.
    EXPECT_EQ(QuoteMarkers("class=''x'' '"), "class=\"x\" '");
}

// "\n\r\r\n" holds three breaks, because LF followed by CR is two breaks and not one pair.
TEST(LineBreaks, EveryKindBecomesOneForm) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // text, ToCrLf, ToLf
        {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd", "a\nb\nc\nd"},
        {"\n\r\r\n", "\r\n\r\n\r\n", "\n\n\n"},
        {"\r", "\r\n", "\n"},
        {"中文", "中文", "中文"},
        {"", "", ""},
    };
    for (const auto& [text, crlf, lf] : cases) {
        EXPECT_EQ(ToCrLf(text), crlf) << text;
        EXPECT_EQ(ToLf(text), lf) << text;
        // Going through ToLf first must give the same CR LF form.
        EXPECT_EQ(ToCrLf(ToLf(text)), crlf) << text;
    }
}

// Blanks, including the full-width space, are skipped, and full-width digits and minus are read.
// The sign must touch a digit, reading stops at the first non-digit, and overflow clamps to the
// int range.
TEST(ReadIntegerText, ReadsTheLeadingNumber) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"8", 8},
        {"-1", -1},
        {"+7", 7},
        {"  42abc", 42},
        {"", 0},
        {"真", 0},
        {"abc12", 0},
        {"１２３", 123},
        {"－５", -5},
        {"　９", 9},
        {"- 5", 0},
        {"--5", 0},
        {"3.9", 3},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadIntegerText(c.text), c.value) << c.text;
}

// "3a" still yields 3 and "+-4" yields 0, while a piece with no digit at all is dropped.
TEST(IndexList, ReadsSavedTextsAsTheWindowsDoAndSkipsPiecesWithoutDigits) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"1,3,7", {1, 3, 7}}, {"1,3, 7 ", {1, 3, 7}}, {"", {}},
        {"1,,x,5,", {1, 5}},  {"-1,+2", {-1, 2}},     {"3a,+-4,99999999999,2", {3, 0, INT_MAX, 2}},
    };
    for (const auto& [text, indices] : cases) EXPECT_EQ(ParseIndexList(text), indices) << text;
    EXPECT_EQ(FormatIndexList({1, 4, -1}), "1,4,-1");
    EXPECT_EQ(FormatIndexList({}), "");
    // Formatting and then parsing gives back the same list.
    EXPECT_EQ(ParseIndexList(FormatIndexList({0, 12})), (std::vector<int>{0, 12}));
}

// Offsets are in bytes from 0, so full-width ＡＢ is found at 6, after the two three-byte
// characters.
TEST(FindNoCase, AsciiAndOtherLetters) {
    EXPECT_EQ(FindNoCase("xxHeLLo", "hello"), 2u);
    EXPECT_EQ(FindNoCase("ÄBC", "äb"), 0u);
    EXPECT_EQ(FindNoCase("中文ＡＢ", "ａｂ"), 6u);
    EXPECT_EQ(FindNoCase("abcabc", "ABC", 1), 3u);
    EXPECT_EQ(FindNoCase("abc", "abcd"), std::string_view::npos);
    EXPECT_EQ(FindNoCase("abc", "a", 9), std::string_view::npos);
}

}  // namespace
}  // namespace proseloom
