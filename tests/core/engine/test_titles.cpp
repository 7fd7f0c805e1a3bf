/*
 * Tests title making. The helpers under test strip tags, take a title from the first real line,
 * split text into sentences and pick one, drop symbols, and insert a mark at random character
 * positions. MakeTitle combines these under TitleSettings and writes run.title, and run.article
 * when removal or insertion is on. CountOf, Repeat and MarkOutsideTags are local checks used on
 * the results. TitleCase gives each run its own seeded generator through the random hook. The
 * tests call PrepareTitleWords again whenever the word settings change.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/engine/composition.h"
#include "core/engine/titles.h"
#include "core/textio/text_utils.h"

namespace proseloom {
namespace {

int CountOf(std::string_view text, std::string_view piece) {
    int n = 0;
    // Matches do not overlap because the search resumes after each one, so "aa" in "aaa" counts
    // once.
    for (std::size_t at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, at + piece.size())) {
        ++n;
    }
    return n;
}

std::string Repeat(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(StripTags, RemovesTagsFromTheEnd) {
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {
        {"<p></p>", ""},   {"  <b>天气</b>好  ", "  天气好  "},
        {"<a<b>>x", "x"},  {"<a<b>c>y", "y"},
        {"a<b", "a<b"},    {"<<a>", "<"},
        {"x>y<z>", "x>y"}, {"1 < 2 > 0", "1  0"},
    };
    // Tags are paired by scanning back from the end with nesting: in "<a<b>>x" the last ">"
    // reaches back to the first "<", leaving "x". An unmatched "<" (as in "a<b") or ">" (as in
    // "x>y") is kept.
    for (const auto& c : cases) EXPECT_EQ(StripTags(c.in), c.expected) << c.in;
}

TEST(FirstLineTitle, SkipsEmptyLinesAndTags) {
    // For each break kind, the title comes from the first line that still has text once tags and
    // edge spaces are removed, so the "<p></p>" line is skipped. With removal off the article is
    // untouched. With removal on, every line up to and including the title line and its break is
    // cut away.
    for (const std::string br : {"\r\n", "\n", "\r"}) {
        std::string title = "旧";
        std::string article = "<p></p>" + br + "  <b>天气</b>好  " + br + "第三行" + br + "末";
        std::string kept = article;
        EXPECT_TRUE(FirstLineTitle(title, kept, false));
        EXPECT_EQ(title, "天气好");
        EXPECT_EQ(kept, article);
        EXPECT_TRUE(FirstLineTitle(title, article, true));
        EXPECT_EQ(article, "第三行" + br + "末");
    }
}

TEST(FirstLineTitle, FullWidthSpacesAndNoQualifyingLine) {
    std::string title = "旧";
    std::string article = "\u3000标题\u3000\r\n正文";
    EXPECT_TRUE(FirstLineTitle(title, article, false));
    EXPECT_EQ(title, "标题");

    title = "旧";
    // No line has text once tags and spaces (full-width ones too) are removed. The call returns
    // false and keeps the old title, yet with removal on the test expects the article to be
    // emptied.
    article = "<br>\r\n \u3000 \r\n";
    EXPECT_FALSE(FirstLineTitle(title, article, false));
    EXPECT_EQ(title, "旧");
    EXPECT_FALSE(article.empty());
    EXPECT_FALSE(FirstLineTitle(title, article, true));
    EXPECT_EQ(title, "旧");
    EXPECT_EQ(article, "");
}

TEST(SplitSentences, CutsAtPunctuationSpacesAndLines) {
    using List = std::vector<std::string>;
    const struct {
        std::string in;
        List expected;
    } cases[] = {
        {"你好，世界。再见！", List{"你好", "世界", "再见"}},
        {"a. b", List{"a", "", "b"}},
        {"  甲  \r\n\r\n \t \r\n  乙", List{"甲", "乙"}},
        {"甲。\n乙", List{"甲", "", "乙"}},
        {"<p>天气</p>很好《书》", List{"天气很好", "书"}},
        {"“引号”（括号）a-b=c", List{"", "引号", "", "括号", "a", "b", "c"}},
        {"", List{}},
        {"\r\n  \r\n", List{}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitSentences(c.in), c.expected) << c.in;
}

TEST(PickSentence, PrefersLongEnoughSentences) {
    RandomGenerator rng(12);
    const std::string article = "短句。这是一个足够长的句子啊啊，  另一个短的！";
    // With a minimum of 10, only the middle sentence (12 characters) qualifies, so it is always
    // chosen. When none qualifies, as with "甲乙。丙丁。戊", any sentence may be chosen, and all three
    // appear in 100 draws.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(PickSentence(rng, article, 10), "这是一个足够长的句子啊啊");
    }
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) seen.insert(PickSentence(rng, "甲乙。丙丁。戊", 10));
    EXPECT_EQ(seen, (std::set<std::string>{"甲乙", "丙丁", "戊"}));
    EXPECT_EQ(PickSentence(rng, "", 10), "");
    EXPECT_EQ(PickSentence(rng, "<p></p>", 0), "");
}

TEST(StripTitleSymbols, KeepsIdeographsLettersDigitsUnderscore) {
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {
        {"今天，天气 不错！abc_1", "今天天气不错abc_1"},
        {"ＡＢ１《书》\u3000x", "书x"},
        {"Ωé😀\r\n-", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StripTitleSymbols(c.in), c.expected) << c.in;
}

TEST(InsertAtPositions, CountsAndNeverBeforeTheFirstCharacter) {
    RandomGenerator rng(21);
    EXPECT_EQ(InsertAtPositions(rng, "", "※", 3, false), "");
    for (int i = 0; i < 200; ++i) {
        // Three marks go into five characters at distinct positions, so no two marks touch, and
        // none comes before the first character.
        const std::string out = InsertAtPositions(rng, "北京欢迎你", "※", 3, false);
        ASSERT_EQ(CountOf(out, "※"), 3) << out;
        ASSERT_NE(out.rfind("※", 0), 0u) << out;
        ASSERT_EQ(out.find("※※"), std::string::npos) << out;  // distinct positions
        std::string back = out;
        for (std::size_t at = back.find("※"); at != std::string::npos; at = back.find("※")) {
            back.erase(at, std::string_view("※").size());
        }
        ASSERT_EQ(back, "北京欢迎你");
    }
    // The count is capped: 1 << 30 requested on "ab" gives 1 << 16 marks, far more than its two
    // positions.
    EXPECT_EQ(CountOf(InsertAtPositions(rng, "ab", "x", 1 << 30, false), "x"), 1 << 16);
    // A count of 0 still inserts one mark, after the only character.
    const std::string one = InsertAtPositions(rng, "a", "x", 0, false);
    EXPECT_EQ(one, "ax");
    for (int i = 0; i < 50; ++i) {
        // "\r\n" counts as one character, so no mark is ever placed between "\r" and "\n".
        ASSERT_EQ(InsertAtPositions(rng, "a\r\nb", "x", 3, false).find("\rx\n"), std::string::npos);
    }
}

// True when no copy of mark lies between a "<" and the ">" that closes it.
bool MarkOutsideTags(std::string_view text, std::string_view mark) {
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The mark is matched before the "<" and ">" checks and then skipped whole, so a mark that
        // itself holds tags, such as "<b>北京</b>", does not flip the inside flag.
        if (text.substr(i, mark.size()) == mark) {
            if (inside) return false;
            i += mark.size() - 1;
            continue;
        }
        if (text[i] == '<') inside = true;
        if (text[i] == '>') inside = false;
    }
    return true;
}

TEST(InsertAtPositions, EveryPositionMovedToTheNearerSideOfItsTag) {
    RandomGenerator rng(5);
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {
        {"ab<cd>ef", "a|b|||<cd>||e|f|"},
        {"a<b>", "a||<b>||"},  // a tie goes after the ">"
        {"<p>x", "<p>|||x|"},  // never before the first character
        {"a\r\n<b>", "a|\r\n||<b>||"},
    };
    for (const auto& c : cases) {
        // The count equals the character count, so every position is used. A position inside a tag
        // moves to the nearer edge. In "ab<cd>ef", the positions after "<" and "c" move before the
        // tag, giving three marks after "b", and those after "d" and ">" move after it.
        const int all = CharCount(c.in);
        EXPECT_EQ(InsertAtPositions(rng, c.in, "|", all, true), c.expected) << c.in;
    }
}

TEST(InsertAtPositions, AvoidsTags) {
    RandomGenerator rng(31);
    const std::string article = "<p class=\"x\">北京欢迎你</p><br/><p>上海</p>";
    // With avoidTags on, 300 tries never put a mark inside a tag and always give exactly four
    // marks. The loop at 555 must then see a mark inside a tag within 100 tries with avoidTags
    // off.
    for (int i = 0; i < 300; ++i) {
        const std::string out = InsertAtPositions(rng, article, "※", 4, true);
        ASSERT_TRUE(MarkOutsideTags(out, "※")) << out;
        ASSERT_NE(out.rfind("※", 0), 0u) << out;
        ASSERT_EQ(CountOf(out, "※"), 4);
    }
    bool insideSeen = false;
    for (int i = 0; i < 100 && !insideSeen; ++i) {
        insideSeen = !MarkOutsideTags(InsertAtPositions(rng, article, "※", 4, false), "※");
    }
    EXPECT_TRUE(insideSeen);
}

struct TitleCase {
    CompositionRun run;
    TitleSettings settings;
    TitleWords words;
    RandomGenerator rng{17};

    TitleCase() { run.hooks.random = &rng; }
    // Make replaces the run's article and then calls MakeTitle, so the title and article left from
    // the previous call are inputs to the next one.
    bool Make(std::string article) {
        run.article = std::move(article);
        return MakeTitle(run, settings, words);
    }
};

TEST(MakeTitle, LengthCheckCutsOrSkips) {
    const std::string longLine = Repeat("长", 250);
    TitleCase t;
    // With default settings the 250-character first line is cut to 200 characters. With cutting
    // off, the long title makes MakeTitle return false. With the length check off, the whole line
    // is kept.
    EXPECT_TRUE(t.Make(longLine + "\r\n正文"));
    EXPECT_EQ(t.run.title, Repeat("长", 200));

    t.settings.cutWhenLong = false;
    t.run.title = "上一篇";
    EXPECT_FALSE(t.Make(longLine + "\r\n正文"));

    t.settings.checkLength = false;
    EXPECT_TRUE(t.Make(longLine));
    EXPECT_EQ(t.run.title, longLine);
}

TEST(MakeTitle, RandomSentenceRetriesThenSkips) {
    TitleCase t;
    t.settings.source = TitleSource::RandomSentence;
    t.settings.cutWhenLong = false;
    t.settings.lengthLimit = 3;
    t.settings.minSentenceLength = 0;
    // The first sentence has 6 characters, over the limit of 3, so it is retried. All 30 runs
    // succeed with "短". When every sentence is too long, MakeTitle gives up and returns false.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(t.Make("很长的句子一。短。短。短。短。短。短")) << i;
    EXPECT_EQ(t.run.title, "短");
    EXPECT_FALSE(t.Make("很长的句子一。很长的句子二。"));
}

TEST(MakeTitle, SymbolsAndRandomLength) {
    TitleCase t;
    t.settings.stripSymbols = true;
    t.settings.randomLength = true;
    EXPECT_TRUE(t.Make("今天，天气 不错！abc_1\r\n正文"));
    // stripSymbols removes the comma, space and exclamation mark but keeps letters, digits and
    // underscore.
    EXPECT_EQ(t.run.title, "今天天气不错abc_1");

    t.settings.stripSymbols = false;
    t.settings.lengthMin = 2;
    t.settings.lengthMax = 2;
    // With a length of 2..2 the title is the first two characters. A length of 0 gives an empty
    // title, and the call still succeeds.
    EXPECT_TRUE(t.Make("一二三四"));
    EXPECT_EQ(t.run.title, "一二");
    t.settings.lengthMin = t.settings.lengthMax = 0;
    EXPECT_TRUE(t.Make("一二三四"));
    EXPECT_EQ(t.run.title, "");
}

TEST(MakeTitle, RemovesRandomSentenceWithItsPunctuation) {
    TitleCase t;
    t.settings.source = TitleSource::RandomSentence;
    t.settings.removeFromArticle = true;
    // The removed sentence takes its following "。" with it. The later copy ending in "！" stays, so
    // only one occurrence is removed.
    EXPECT_TRUE(t.Make("今天天气很好啊朋友们。明天下雨。今天天气很好啊朋友们！"));
    EXPECT_EQ(t.run.title, "今天天气很好啊朋友们");
    EXPECT_EQ(t.run.article, "明天下雨。今天天气很好啊朋友们！");

    for (int i = 0; i < 20; ++i) {
        // Spaces cut sentences too, so the title is one word, and after removal no copy of it is
        // left in the article.
        ASSERT_TRUE(t.Make("Hello World Again.x"));  // all short: any sentence is taken
        EXPECT_EQ(CountOf(t.run.article, t.run.title), 0) << t.run.title;
    }
}

TEST(MakeTitle, EmptySentenceTitleLeavesArticleAlone) {
    TitleCase t;
    t.settings.source = TitleSource::RandomSentence;
    t.settings.removeFromArticle = true;
    // "，，，" gives only empty sentences, so the title is empty and nothing is removed from the
    // article.
    EXPECT_TRUE(t.Make("，，，"));
    EXPECT_EQ(t.run.title, "");
    EXPECT_EQ(t.run.article, "，，，");
}

TEST(MakeTitle, InsertedWordsUseEachWordOnce) {
    TitleCase t;
    t.settings.clearTitle = true;
    t.settings.insertWord = true;
    t.settings.insertWords = "北京\r\n上海";
    t.words = PrepareTitleWords(t.settings);
    // With clearTitle, the title becomes just the inserted word. Within each pair of titles both
    // words appear once, over ten rounds.
    for (int round = 0; round < 10; ++round) {
        std::set<std::string> titles;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(t.Make("标题\r\n正文"));
            titles.insert(t.run.title);
        }
        EXPECT_EQ(titles, (std::set<std::string>{"北京", "上海"}));
    }
}

TEST(MakeTitle, WordIntoTitleAndArticle) {
    TitleCase t;
    t.settings.insertWord = true;
    t.settings.insertWords = "北京";
    t.settings.insertIntoArticle = true;
    t.settings.avoidTags = true;
    t.words = PrepareTitleWords(t.settings);
    const std::string body = "<p>第一段文字</p>\r\n<p>第二段<i>文字</i></p>";
    // The word goes into the title once, never at the start. The article gets 2 to 4 bold copies
    // of the word, all outside tags because avoidTags is on.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(t.Make("标题\r\n" + body));
        ASSERT_EQ(CountOf(t.run.title, "北京"), 1);
        ASSERT_EQ(t.run.title.rfind("北京", 0),
                  std::string::npos);  // never before the first character
        const int copies = CountOf(t.run.article, "<b>北京</b>");
        ASSERT_GE(copies, 2);
        ASSERT_LE(copies, 4);
        ASSERT_TRUE(MarkOutsideTags(t.run.article, "<b>北京</b>")) << t.run.article;
    }
}

TEST(MakeTitle, SideWords) {
    TitleCase t;
    t.settings.sideWords = true;
    t.words = PrepareTitleWords(t.settings);
    // Side words are on but both lists are empty, so the title stays as it was.
    EXPECT_TRUE(t.Make("标题"));
    EXPECT_EQ(t.run.title, "标题");

    t.settings.leftWords = "左";
    t.settings.rightWords = "右";
    t.words = PrepareTitleWords(t.settings);
    EXPECT_TRUE(t.Make("标题"));
    EXPECT_EQ(t.run.title, "左标题右");

    t.settings.eitherSide = true;
    std::set<std::string> seen;
    // With eitherSide, each title gets only one side word, and both forms appear within 60 tries.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(t.Make("标题"));
        seen.insert(t.run.title);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"左标题", "标题右"}));
}

TEST(SplitWordList, LinesOrOneEmptyWord) {
    // An empty list gives one empty word, not an empty vector. Lines split at both kinds of break.
    EXPECT_EQ(SplitWordList(""), std::vector<std::string>{""});
    EXPECT_EQ(SplitWordList("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace proseloom
