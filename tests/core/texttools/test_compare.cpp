#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/texttools/compare.h"

namespace proseloom {
namespace {

std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

std::vector<std::string> Texts(const std::vector<CompareToken>& tokens) {
    std::vector<std::string> texts;
    for (const CompareToken& token : tokens) texts.emplace_back(token.text);
    return texts;
}

const std::string kPurpleOpen = "<span style=\"color:#800080\">";

std::string Purple(const std::string& text) { return kPurpleOpen + text + "</span>"; }
std::string Red(const std::string& text) { return "<span style=color:red>" + text + "</span>"; }

TEST(CompareWordsTest, LeavesWhatEachListLacks) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> onlyFirst;
        std::vector<std::string> onlySecond;
    };
    const Case cases[] = {
        // The window's sample lists.
        {"关键词1\r\n关键词2\r\n关键词3\r\n关键词4",
         "关键词2\r\n关键词11\r\n关键词4\r\n关键词3\r\n关键词5",
         {"关键词1"},
         {"关键词11", "关键词5"}},
        // One occurrence pairs with one occurrence.
        // The later copies pair off first: the earliest ones are left, in input order.
        {"a\nb\na", "a", {"a", "b"}, {}},
        {"词\n词", "词", {"词"}, {}},
        {"x\na\ny\na\na", "a\nz\na", {"x", "a", "y"}, {"z"}},
        {"b\na\nb", "b\nb\nb\nb", {"a"}, {"b", "b"}},
        // Line breaks of any kind; empty lines are no items; comparison is byte for byte.
        {"\n\nA\r\nb\rc\n", "a\nb\n\n", {"A", "c"}, {"a"}},
        {"同 词", "同词", {"同 词"}, {"同词"}},
        {"", "", {}, {}},
    };
    for (const Case& c : cases) {
        const WordCompareResult result = CompareWords(c.first, c.second);
        EXPECT_EQ(Strings(result.onlyFirst), c.onlyFirst) << c.first << " / " << c.second;
        EXPECT_EQ(Strings(result.onlySecond), c.onlySecond) << c.first << " / " << c.second;
    }
}

TEST(CompareWordsTest, CaptionCountsBothSides) {
    const WordCompareResult result =
        CompareWords("关键词1\r\n关键词2\r\n关键词3\r\n关键词4",
                     "关键词2\r\n关键词11\r\n关键词4\r\n关键词3\r\n关键词5");
    EXPECT_EQ(WordCompareCaption(result), "词1+1；词2+2");
}

TEST(TokenizeLineTest, SeparatorsAreTokensOfTheirOwn) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"abc def", {"abc", " ", "def"}},
        {"a, b", {"a", ",", "", " ", "b"}},
        {"", {""}},
        {"x=1&y=2", {"x", "=", "1", "&", "y", "=", "2"}},
        // A line holding "<", "=" and ">" keeps "=" inside its tokens.
        {"<a href=x>", {"", "<", "a", " ", "href=x", ">", ""}},
        {"中文，标点。问？叹！分；",
         {"中文", "，", "标点", "。", "问", "？", "叹", "！", "分", "；", ""}},
        {"a/b\\c-d?e!f;g", {"a", "/", "b", "\\", "c", "-", "d", "?", "e", "!", "f", ";", "g"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(TokenizeLine(c.line)), c.tokens) << c.line;
}

TEST(SimilarityTest, MeanOfTheSharedShares) {
    struct Case {
        const char* a;
        const char* b;
        int similarity;
    };
    const Case cases[] = {
        {"abc", "abd", 66},   {"abc", "abc", 100}, {"abc", "cba", 100},
        {"abc", "xyz", 0},    {"a", "ab", 75},     {"aab", "ab", 83},
        {"中国", "中文", 50}, {"", "a", 0},        {"aaaa", "a", 62},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Similarity(c.a, c.b), c.similarity) << c.a << " / " << c.b;
}

TEST(MatchTokensTest, NearTokensPairAndFarOnesDoNot) {
    std::vector<CompareToken> first = TokenizeLine("abc def");
    std::vector<CompareToken> second = TokenizeLine("abd def");
    MatchTokens(first, second);
    EXPECT_EQ(first[0].partner, 0);
    EXPECT_EQ(first[1].partner, 1);
    EXPECT_EQ(first[2].partner, 2);
    // An equal token ten places away scores 0 and stays unmatched; eight places away it still
    // scores 20.
    std::vector<CompareToken> alone = TokenizeLine("zz");
    std::vector<CompareToken> shifted = TokenizeLine("x x x x x zz");
    MatchTokens(alone, shifted);
    EXPECT_EQ(alone[0].partner, -1);
    alone = TokenizeLine("zz");
    shifted = TokenizeLine("x x x x zz");
    MatchTokens(alone, shifted);
    EXPECT_EQ(alone[0].partner, 8);
    EXPECT_EQ(shifted[8].partner, 0);
}

// Every token of line 2 scored for each token of line 1, as the plain reading of the matching
// rule has it.
std::vector<int> FullScan(std::vector<CompareToken> first, std::vector<CompareToken> second) {
    std::vector<int> partners;
    for (std::size_t j = 0; j < first.size(); ++j) {
        int best = -1;
        int bestScore = 0;
        for (std::size_t k = 0; k < second.size() && !first[j].text.empty(); ++k) {
            if (second[k].text.empty() || second[k].partner >= 0) continue;
            const int score = Similarity(first[j].text, second[k].text) -
                              10 * std::abs(static_cast<int>(j) - static_cast<int>(k));
            if (score > bestScore) {
                best = static_cast<int>(k);
                bestScore = score;
            }
            if (score == 100) break;
        }
        if (best >= 0) second[static_cast<std::size_t>(best)].partner = static_cast<int>(j);
        partners.push_back(best);
    }
    return partners;
}

TEST(MatchTokensTest, SameResultAsTheFullScan) {
    std::mt19937 random(7);
    const char* const pieces[] = {"a", "ab", "ba", "abc", "b", "cab", " ", ",", "", "中", "中国"};
    auto line = [&] {
        std::string text;
        for (int i = 0, n = static_cast<int>(random() % 40); i < n; ++i)
            text += pieces[random() % 11];
        return text;
    };
    for (int round = 0; round < 500; ++round) {
        const std::string text1 = line();
        const std::string text2 = line();
        std::vector<CompareToken> first = TokenizeLine(text1);
        std::vector<CompareToken> second = TokenizeLine(text2);
        const std::vector<int> expected = FullScan(first, second);
        MatchTokens(first, second);
        for (std::size_t j = 0; j < first.size(); ++j)
            ASSERT_EQ(first[j].partner, expected[j]) << text1 << " / " << text2 << " token " << j;
    }
}

TEST(CompareTextsTest, ColoursTheDifferences) {
    struct Case {
        const char* first;
        const char* second;
        std::string html1;
        std::string html2;
    };
    const Case cases[] = {
        // abc and abd match with similarity 66: c and d in red; the spaces and def match.
        {"abc def", "abd def", "ab" + Red("c") + "&nbsp;def<br>",
         "ab" + Red("d") + "&nbsp;def<br>"},
        // A token only in line 2 is purple in the second view.
        {"a b", "a b xyz", "a&nbsp;b<br>", "a&nbsp;b" + Purple("&nbsp;") + Purple("xyz") + "<br>"},
        // A third line against an empty one is wholly purple.
        {"x\r\ny\r\nz w", "x\r\ny",
         "x<br>y<br>" + Purple("z") + Purple("&nbsp;") + Purple("w") + "<br>", "x<br>y<br><br>"},
        // Characters are escaped; the last free equal character is the partner.
        {"a<b", "a<b", "a&lt;b<br>", "a&lt;b<br>"},
        {"aba", "ab", Red("a") + "ba<br>", "ab<br>"},
        {"中国人", "中人", "中" + Red("国") + "人<br>", "中人<br>"},
    };
    for (const Case& c : cases) {
        const TextCompareHtml html = CompareTexts(c.first, c.second);
        EXPECT_EQ(html.first, c.html1) << c.first << " / " << c.second;
        EXPECT_EQ(html.second, c.html2) << c.first << " / " << c.second;
    }
}

TEST(CompareTextsTest, LongLinesAndBadBytesGiveAResult) {
    // Invalid bytes are characters of their own; a long line without separators is one token.
    const TextCompareHtml bad = CompareTexts("\xFF\xFEq", "\xFFq");
    EXPECT_NE(bad.first.find("<span style=color:red>"), std::string::npos);
    const std::string longLine(1 << 20, 'a');
    const TextCompareHtml html = CompareTexts(longLine, longLine + "b");
    EXPECT_EQ(html.second, longLine + Red("b") + "<br>");
}

TEST(TextAsHtmlTest, EscapedWithLineBreaks) {
    EXPECT_EQ(TextAsHtml("a<b c\r\nd\ne\r"), "a&lt;b&nbsp;c<br>d<br>e<br>");
    EXPECT_EQ(TextAsHtml(""), "");
}

}  // namespace
}  // namespace proseloom
