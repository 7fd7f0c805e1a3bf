/*
 * Checks two regex wrappers. ScriptRegex ignores case by default, keeps the matches of the last
 * Execute numbered from 1 with code-point and byte positions, expands $-style replacements, and
 * after a failed compile matches nothing and leaves subjects as they are. FullRegex adds
 * look-around, named groups, counted and right-to-left replacement and options from a flag sum,
 * and reports out-of-range indexes with a message in the span's value; it must also end cleanly on
 * invalid UTF-8 and runaway backtracking. The escaping helpers turn wildcards or literal text into
 * patterns either class accepts.
 */
#include <gtest/gtest.h>

#include "core/textio/regex.h"

namespace proseloom {
namespace {

struct ReplaceCase {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
};

TEST(ScriptRegex, FixedPatternsOfTheProgram) {
    // x* matches the empty string between characters; an unmatched group expands to nothing while
    // $9, past the last group, stays literal; $` and $' give the text before and after the match.
    const ReplaceCase cases[] = {
        // a blank line of full-width spaces goes with its CR LF; a last one without CR LF stays
        {"^[ 　\\t]*$\\r\\n", "a\r\n　　\r\nb\r\n  ", "", "a\r\nb\r\n  "},
        // \w stays ASCII, so full-width letters and digits go
        {"[^\\u4e00-\\u9fa5\\w]", "中ａb１1!_", "", "中b1_"},
        {"[\\s　]{0,10}=[\\s　]{0,10}", "a　= \tb", "=", "a=b"},
        {"<[\\s\\S]+?>", "<p\r\nclass=x>t</p>", "", "t"},
        {"(\\r\\n|[\\s\\S])", "a\r\nb", "[$1]", "[a][\r\n][b]"},
        {"[^a-zA-Z\\d\\r\\n ]", "a-b 1\r\n。", "", "ab 1\r\n"},
        {"x*", "abc", "-", "-a-b-c-"},
        {"(a)(b)?", "ac", "<$2|$1|$&|$$|$9>", "<|a|a|$|$9>c"},
        {"b", "abc", "[$`|$']", "a[a|c]c"},
        {"ABC", "xabcx", "!", "x!x"},               // ignore case by default
        {"[\\v]|\\v", "a\r\n\vb\v", "", "a\r\nb"},  // \v is the vertical tab alone
        {"\\\\v", "\\v\v", "", "\v"},               // an escaped backslash before v
    };
    for (const ReplaceCase& c : cases) {
        ScriptRegex re;
        ASSERT_TRUE(re.Create(c.pattern)) << c.pattern << ": " << re.Error();
        EXPECT_EQ(re.Replace(c.text, c.replacement), c.expected) << c.pattern;
    }
}

TEST(ScriptRegex, MatchesAndGroupsWithCharacterPositions) {
    ScriptRegex re;
    ASSERT_TRUE(re.Create("【([^【】\\r\\n]+?)】"));
    ASSERT_EQ(re.Execute("【甲】和\r\n【乙丙】"), 2);
    EXPECT_EQ(re.MatchValue(1), "【甲】");
    EXPECT_EQ(re.SubMatch(2, 1), "乙丙");
    EXPECT_EQ(re.SubMatchCount(), 1);
    const RegexSpan second = re.MatchValueAt(2);
    EXPECT_EQ(second.start, 6);  // 【甲】和 CR LF: six code points
    // end lies past the match: 6 plus the 4 code points of the second match gives 10.
    EXPECT_EQ(second.end, 10);
    // byteStart counts UTF-8 bytes: four three-byte characters make 12, plus CR LF, 14.
    EXPECT_EQ(second.byteStart, 14u);
    const RegexSpan group = re.SubMatchAt(2, 1);
    EXPECT_EQ(group.value, "乙丙");
    EXPECT_EQ(group.start, 6);
    // outside the kept matches: empty
    EXPECT_EQ(re.MatchValue(3), "");
    // Matches are numbered from 1, so index 0 is out of range and gives start -1.
    EXPECT_EQ(re.MatchValueAt(0).start, -1);
    EXPECT_EQ(re.SubMatch(1, 2), "");
    EXPECT_EQ(re.Pattern(), "【([^【】\\r\\n]+?)】");
    // a new pattern keeps the last results until the next search
    ASSERT_TRUE(re.Create("x"));
    EXPECT_EQ(re.MatchValue(2), "【乙丙】");
    EXPECT_EQ(re.Execute("abc"), 0);
}

TEST(ScriptRegex, OptionsChangeTheMatches) {
    ScriptRegex re;
    ASSERT_TRUE(re.Create("^a", false, false, false));
    EXPECT_EQ(re.Execute("a\r\nA\r\na"), 1);
    EXPECT_EQ(re.Replace("aa", "b"), "ba");
    ASSERT_TRUE(re.Create("a$", true, false));
    EXPECT_EQ(re.Execute("a\r\n"), 0);  // without multi-line, $ is the very end only
    EXPECT_EQ(re.Execute("a\r\na"), 1);
    ASSERT_TRUE(re.Create("^a", true, true, true));
    // With all three options on, ^ matches after CR LF, a lone CR and a lone LF, and the
    // upper-case A counts, giving 3.
    EXPECT_EQ(re.Execute("a\r\nA\ra\nb"), 3);
}

TEST(ScriptRegex, EmptySubjects) {
    ScriptRegex re;
    ASSERT_TRUE(re.Create("^$"));
    // An empty subject still has one empty match for ^$, so the replacement inserts x.
    EXPECT_EQ(re.Execute(std::string_view()), 1);
    EXPECT_EQ(re.Replace(std::string_view(), "x"), "x");
}

TEST(ScriptRegex, PatternThatDoesNotCompileChangesNothing) {
    ScriptRegex re;
    EXPECT_FALSE(re.Create("(abc"));
    EXPECT_FALSE(re.Error().empty());
    // Pattern still reports the text that failed to compile, though nothing matches it.
    EXPECT_EQ(re.Execute("abc"), 0);
    EXPECT_EQ(re.Replace("abc", "x"), "abc");
    EXPECT_EQ(re.Pattern(), "(abc");
    EXPECT_TRUE(re.Create("abc"));
    EXPECT_TRUE(re.Error().empty());
}

TEST(FullRegex, LookAroundBlankLineCleanup) {
    FullRegex re;
    ASSERT_TRUE(re.Create("^[　 \\t]*$(\\r\\n|\\r(?!\\n)|(?<!\\r)\\n)|^[ 　\\t]+|[ 　\\t]+$"));
    // Blank lines go with whichever line end they have, and blanks at line edges are trimmed.
    EXPECT_EQ(re.Replace("  a  \r\n\r\n　b\n \nc\r \rd", ""), "a\r\nb\nc\rd");
    ASSERT_TRUE(re.Create("[\\v]|\\v|\\Q\\v\\E"));
    EXPECT_EQ(re.Replace("a\r\n\vb\v\\v", ""), "a\r\nb");
}

TEST(FullRegex, MatchesGroupsAndOutOfRangeText) {
    FullRegex re;
    ASSERT_TRUE(re.Create("(\\w+)=(\\d+)?"));
    ASSERT_EQ(re.MatchAll("键=12, b=, 值=3"), 3);
    EXPECT_EQ(re.Match(1).value, "键=12");  // \w takes Chinese here
    EXPECT_EQ(re.SubMatch(3, 1).value, "值");
    // Positions are in code points: the ten before 值 put it at 10 to 11.
    EXPECT_EQ(re.SubMatch(3, 1).start, 10);
    EXPECT_EQ(re.SubMatch(3, 1).end, 11);
    // The second match took no digits, so its optional group 2 is not found.
    EXPECT_FALSE(re.SubMatch(2, 2).found);
    EXPECT_EQ(re.GroupCount(), 2);
    const RegexSpan outside = re.Match(4);
    EXPECT_FALSE(outside.found);
    EXPECT_EQ(outside.value, "匹配索引超出范围。匹配总数：3，当前匹配索引：4");
    // The out-of-range message carries the total and the index asked for.
    EXPECT_EQ(re.SubMatch(0, 1).value, "匹配索引超出范围。匹配总数：3，当前匹配索引：0");
    EXPECT_EQ(re.GroupText("a=1 b=2", 2, 3), "2");
    EXPECT_EQ(re.GroupText("a=1 b=2", 0, 0), "a=1");
    EXPECT_EQ(re.GroupText("a=1", 5, 0), "");
    ASSERT_TRUE(re.Create("y"));
    // Compiling y replaces the pattern but keeps the last matches and group count until the next
    // search.
    EXPECT_EQ(re.Match(1).value, "键=12");
    EXPECT_EQ(re.GroupCount(), 2);
}

TEST(FullRegex, ReplaceCountsAndDirection) {
    struct Case {
        FullRegexOptions options;
        int count;
        const char* expected;
    };
    FullRegexOptions first;
    first.replaceAll = false;
    const FullRegexOptions rtl = FullRegexOptionsFromFlags(16);
    // Counts -1 and 0 both mean all; replaceAll false stops after one even with -1; flag 16 turns
    // on right to left, so one replacement takes the last a.
    const Case cases[] = {
        {{}, -1, "x-x-x"},    {{}, 0, "x-x-x"},  {{}, 2, "x-x-a"},
        {first, -1, "x-a-a"}, {rtl, 1, "a-a-x"},
    };
    for (const Case& c : cases) {
        FullRegex re;
        ASSERT_TRUE(re.Create("a", c.options));
        EXPECT_EQ(re.Replace("a-a-a", "x", c.count), c.expected) << c.count;
    }
    FullRegex re;
    ASSERT_TRUE(re.Create("(?<word>\\w+)@(\\d)"));
    // Groups expand as $n or ${n} and by name, $0 is the whole match, and an unknown name stays as
    // written.
    EXPECT_EQ(re.Replace("ab@1", "${word}|$2|${2}|$0|$$|${nope}"), "ab|1|1|ab@1|$|${nope}");
}

TEST(FullRegex, FlagSumsAndBadPatterns) {
    const FullRegexOptions o = FullRegexOptionsFromFlags(1 + 2 + 4 + 8 + 32);
    EXPECT_TRUE(o.singleLine && o.multiline && o.global && o.ignoreCase && o.extended);
    EXPECT_FALSE(o.rightToLeft);
    EXPECT_FALSE(FullRegexOptionsFromFlags(0).ignoreCase);

    FullRegex re;
    // With flags 1 and 32 the spaces in the pattern are ignored and the dot takes the newline.
    ASSERT_TRUE(re.Create("a . b", FullRegexOptionsFromFlags(1 + 32)));
    EXPECT_EQ(re.MatchAll("a\nb"), 1);
    EXPECT_FALSE(re.Create("(?<!a+)b"));  // unbounded look-behind
    EXPECT_NE(re.Error(), "");
    EXPECT_EQ(re.Replace("ab", "x"), "ab");
    EXPECT_EQ(re.MatchAll("ab"), 0);
    EXPECT_FALSE(re.Match(1).found);
}

TEST(Regex, InvalidSubjectsAndRunawayPatternsEndCleanly) {
    FullRegex re;
    ASSERT_TRUE(re.Create("中."));
    EXPECT_EQ(re.MatchAll("\xFF中a\xC3"), 1);
    // Invalid bytes around the match are kept untouched and do not stop the search.
    EXPECT_EQ(re.Replace("\xFF中a\xC3", "x"), "\xFFx\xC3");
    ASSERT_TRUE(re.Create("(a+)+$"));
    const std::string subject = std::string(40, 'a') + "b";
    // Nested quantifiers backtrack heavily on 40 a's and a b; the call must end and give the
    // subject back unchanged.
    EXPECT_EQ(re.Replace(subject, "x"), subject);
}

TEST(RegexEscaping, Table) {
    EXPECT_EQ(WildcardToPattern("*.txt"), ".*\\.txt");
    // '?' becomes ".?", so the wildcard may also match no character, as "ac" shows below.
    EXPECT_EQ(WildcardToPattern("a?c"), "a.?c");
    EXPECT_EQ(WildcardToPattern("(a-b)\\"), "\\(a\\-b\\)\\\\");
    EXPECT_EQ(EscapeAll("a+b|c"), "a\\+b\\|c");
    EXPECT_EQ(EscapeAll("\\^$.{}[]=()?*\""), "\\\\\\^\\$\\.\\{\\}\\[\\]\\=\\(\\)\\?\\*\\\"");
    EXPECT_EQ(EscapeKeepAlternation("a.b|c?"), "a\\.b|c\\?");
    EXPECT_EQ(EscapeKeepGroups("(a.b|c)*"), "(a\\.b|c)\\*");

    ScriptRegex wildcard;
    ASSERT_TRUE(wildcard.Create("^" + WildcardToPattern("a?c") + "$"));
    EXPECT_EQ(wildcard.Execute("ac"), 1);
    FullRegex literal;
    ASSERT_TRUE(literal.Create(EscapeAll("1+1=(2)|$\"")));
    EXPECT_EQ(literal.MatchAll("x1+1=(2)|$\"x"), 1);
}

}  // namespace
}  // namespace proseloom
