/*
 * Tests ExpandReferences, which replaces each 【name】 in a text with a value drawn from the named
 * element through a CompositionRun, tracking cycles, size and depth limits, and unknown names as
 * RunNotices. The tests also cover ComposeArticle, which picks a template and expands it into
 * run.article, and StoreElementLookup, which resolves names through an ElementIndex over a
 * LibraryStore. The Composer helper binds an in-memory library, a seeded generator and one run, so
 * consecutive expansions share draw positions and per-run state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/engine/composition.h"
#include "core/library/element_index.h"
#include "core/library/library_store.h"
#include "core/library/store_lookup.h"
#include "support_expansion_elements.h"

namespace proseloom {
namespace {

using testing::MemoryElements;
using testing::NumberingElement;
using testing::SequentialText;
using testing::TextElement;

// Sequential text whose value is drawn anew at each reference instead of once per name.
TextParams Distinct() {
    TextParams p = SequentialText();
    p.distinctPerUse = true;
    return p;
}

struct Composer {
    MemoryElements library;
    // A fixed seed makes random draws repeatable from test to test.
    RandomGenerator rng{2024};
    CompositionRun run;

    std::string Expand(std::string text) {
        // The run is prepared only on the first Expand, so later calls continue its draws,
        // counters and notices; tests set options before that first call.
        if (!run.lookup) testing::PrepareRun(run, library, rng);
        ExpandReferences(run, text);
        return text;
    }
};

TEST(ExpandReferencesTest, DistinctPerUseAndCrossElementSame) {
    struct Case {
        bool distinct, cross;
        std::string want;
    };
    // A draws a1, a2, a3 in order; B's only block refers to A.
    const Case cases[] = {
        {false, false, "a1a1|a2"},
        {false, true, "a1a1|a1"},
        {true, false, "a1a2|a3"},
        {true, true, "a1a2|a3"},
    };
    for (const Case& c : cases) {
        Composer comp;
        comp.library.Add(
            TextElement("A", "a1\na2\na3\na4", c.distinct ? Distinct() : SequentialText()));
        comp.library.Add(TextElement("B", "【A】"));
        comp.run.options.crossElementSame = c.cross;
        EXPECT_EQ(comp.Expand("【A】【A】|【B】"), c.want) << c.distinct << c.cross;
    }
}

TEST(ExpandReferencesTest, NumberingCountsLeftToRightAcrossNames) {
    Composer comp;
    comp.library.Add(NumberingElement("N", 1));
    comp.library.Add(NumberingElement("M", 10, 5));
    // Each numbering element counts only its own references from left to right: N gives 1, 2, 3
    // and M gives 10, 15.
    EXPECT_EQ(comp.Expand("【N】-【M】-【N】-【M】-【N】"), "1-10-2-15-3");
}

TEST(ExpandReferencesTest, UnknownNamesStayAndAreLookedUpOncePerRun) {
    Composer comp;
    comp.library.Add(TextElement("A", "x"));
    EXPECT_EQ(comp.Expand("【无】【A】【无】"), "【无】x【无】");
    EXPECT_EQ(comp.Expand("【无】"), "【无】");
    // 无 appears three times over two expansions yet is looked up once, and it is recorded once in
    // unknownNames.
    EXPECT_EQ((*comp.library.lookups)["无"], 1);
    EXPECT_EQ((*comp.library.lookups)["A"], 1);
    EXPECT_EQ(comp.run.unknownNames, (std::vector<std::string>{"无"}));
}

TEST(ExpandReferencesTest, NestedBracketsNameTheElementOfTheValue) {
    Composer known;
    known.library.Add(TextElement("北京", "朝阳"));
    known.library.Add(TextElement("朝阳", "望京"));
    // The inner reference is replaced first and its value names the outer one. When that name is
    // unknown, as in the next case, the brackets stay around the value.
    EXPECT_EQ(known.Expand("【【北京】】"), "望京");

    Composer unknown;
    unknown.library.Add(TextElement("北京", "朝阳"));
    EXPECT_EQ(unknown.Expand("【【北京】】"), "【朝阳】");
}

TEST(ExpandReferencesTest, NonReferencesStayAsTheyAre) {
    Composer comp;
    comp.library.Add(TextElement("A", "x"));
    // An empty name or one containing a line break (CRLF or LF) is not a reference and is left as
    // is.
    EXPECT_EQ(comp.Expand("【】【A\r\n】【\nA】【A】"), "【】【A\r\n】【\nA】x");
}

TEST(ExpandReferencesTest, LaterNameReplacesOccurrencesInsideEarlierValues) {
    Composer comp;
    comp.library.Add(TextElement("A", "a1\na2\na3", Distinct()));
    comp.library.Add(TextElement("B", "[【A】]"));
    comp.run.options.crossElementSame = true;  // B's block is not expanded on its own
    // B comes first; its value brings an A that stands left of the template's own A.
    EXPECT_EQ(comp.Expand("【B】【A】"), "[a1]a2");
}

TEST(ExpandReferencesTest, StrayBracketsGiveTheSameDrawsAsWithout) {
    // Brackets that could close around a reference make every pass work item by item on the
    // text itself; the draws, their order and the result must be those of the usual pass.
    const std::string stray = "【【无】】";
    TextParams random = SequentialText();
    random.cycleMode = static_cast<int>(CycleMode::Random);
    TextParams randomEach = random;
    randomEach.distinctPerUse = true;
    const std::string templates[] = {
        "【A】【B】【A】【C】【B】【A】", "【D】【B】【D】【E】【C】【D】",
        "【E】【E】【A】【D】【B】【E】【无】",
        "【F】【A】【F】【B】【A】【F】",  // F's values bring brackets of their own
    };
    // Every mix of option, template and seed is expanded with and without the stray prefix;
    // results[0] is without it and results[1] with it.
    for (const bool cross : {false, true}) {
        for (const std::string& text : templates) {
            for (std::uint64_t seed = 1; seed <= 8; ++seed) {
                std::string results[2];
                for (const bool withStray : {false, true}) {
                    Composer comp;
                    comp.rng.Seed(seed);
                    comp.library.Add(TextElement("A", "1\n2\n3\n4\n5\n6\n7\n8\n9", randomEach));
                    comp.library.Add(TextElement("B", "b【A】\nB【C】【A】\n-", randomEach));
                    comp.library.Add(TextElement("C", "x\ny【A】\nz", random));
                    comp.library.Add(TextElement("D", "d\nd【D】\n【D】【B】", randomEach));
                    comp.library.Add(TextElement("E", "e【C】\nE【E】", random));
                    // F's values are loose bracket halves and line breaks, so they can join the
                    // brackets around them.
                    comp.library.Add(TextElement("F", "【\n】\nA】\n【C", randomEach));
                    comp.run.options.crossElementSame = cross;
                    results[withStray] = comp.Expand(withStray ? stray + text : text);
                }
                EXPECT_EQ(stray + results[0], results[1]) << cross << " " << text << " " << seed;
            }
        }
    }
}

TEST(ExpandReferencesTest, BracketsAroundReplacedReferencesFormNewReferences) {
    Composer comp;
    comp.library.Add(TextElement("甲", "乙"));
    comp.library.Add(TextElement("乙", "丙"));
    comp.library.Add(TextElement("前", "【"));
    // Replacing 甲 leaves 【】乙, which is empty-then-text, and 【乙 followed by a line break, so
    // neither forms a new reference.
    EXPECT_EQ(comp.Expand("【】【甲】\r\n【【甲】\r\n】"), "【】乙\r\n【乙\r\n】");
    EXPECT_EQ(comp.Expand("【x【甲】y】"), "【x乙y】");  // no element "x乙y": stays
    // 前 yields a lone 【, which closes with 乙】 to form 【乙】, and that expands to 丙.
    EXPECT_EQ(comp.Expand("【前】乙】"), "丙");          // a value's bracket joins the text's
}

TEST(ExpandReferencesTest, StopBetweenReplacementsLeavesTheRest) {
    Composer comp;
    comp.library.Add(NumberingElement("N", 1));
    int steps = 0;
    comp.run.hooks.onStep = [&] {
        // onStep runs once per replacement; asking to stop on the second leaves the third
        // reference untouched and makes ExpandReferences return false.
        if (++steps == 2) comp.run.stopRequested = true;
    };
    std::string text = "【N】【N】【N】";
    testing::PrepareRun(comp.run, comp.library, comp.rng);
    EXPECT_FALSE(ExpandReferences(comp.run, text));
    EXPECT_EQ(text, "12【N】");
}

TEST(ExpandReferencesTest, ForeignTypeCodeYieldsEmptyText) {
    Composer comp;
    // Type code 9 is not a known element type, so each reference becomes empty text.
    comp.library.Add({"怪", "内容", 9, ""});
    EXPECT_EQ(comp.Expand("a【怪】b【怪】"), "ab");
}

TEST(ExpandReferencesTest, RepeatJoinsNonEmptyDraws) {
    Composer comp;
    TextParams p = SequentialText();
    p.repeat = true;
    p.repeatMin = 3;
    p.repeatMax = 3;
    p.repeatSeparator = "<br>";
    comp.library.Add(TextElement("R", "a\n\nb\nc\n\n", p));
    // Three sequential draws a, empty and b are joined with the separator, and the empty one is
    // dropped. Without distinct draws the second reference reuses that value.
    EXPECT_EQ(comp.Expand("【R】|【R】"), "a<br>b|a<br>b");
    // This expansion continues from the previous one's draws and wraps back to a after the last
    // values.
    EXPECT_EQ(comp.Expand("【R】"), "c<br>a");
}

TEST(ExpandReferencesTest, CyclesAreCutOffAndNamed) {
    struct Case {
        const char* what;
        std::string a, b;
        bool distinct, cross;
    };
    const Case cases[] = {
        {"two, expanded at once", "a【B】", "b【A】", false, false},
        {"two, pass after pass", "a【B】", "b【A】", false, true},
        {"two, each use drawn", "a【B】", "b【A】", true, true},
        {"self, expanded at once", "a【A】", "b", true, false},
        {"self, each use drawn", "a【A】", "b", true, true},
        {"self, shared", "a【A】", "b", false, true},
    };
    for (const Case& c : cases) {
        Composer comp;
        const TextParams params = c.distinct ? Distinct() : SequentialText();
        comp.library.Add(TextElement("A", c.a, params));
        comp.library.Add(TextElement("B", c.b, params));
        comp.library.Add(TextElement("C", "c"));
        comp.run.options.crossElementSame = c.cross;
        std::string text = "【C】【A】";
        testing::PrepareRun(comp.run, comp.library, comp.rng);
        // A cycle makes expansion fail. C, which stands before A, is already replaced, and a
        // bracket remains where the cycle was cut.
        EXPECT_FALSE(ExpandReferences(comp.run, text)) << c.what;
        EXPECT_EQ(text.substr(0, 1), "c") << c.what;
        EXPECT_NE(text.find("【"), std::string::npos) << c.what;
        ASSERT_FALSE(comp.run.notices.empty()) << c.what;
        for (const RunNotice& notice : comp.run.notices) {
            EXPECT_EQ(notice.kind, NoticeKind::Cycle) << c.what;
            // Every notice is a Cycle naming an element inside the loop, never C.
            EXPECT_TRUE(notice.name == "A" || notice.name == "B") << c.what << ": " << notice.name;
        }
        // The next expansion of the run starts afresh.
        std::string next = "【C】";
        // The cycle leaves no state behind that would fail a later expansion in the same run.
        EXPECT_TRUE(ExpandReferences(comp.run, next)) << c.what;
        EXPECT_EQ(next, "c");
    }
}

TEST(ExpandReferencesTest, OversizedArticleIsCutOff) {
    Composer comp;
    comp.library.Add(TextElement("Big", std::string(std::size_t{1} << 20, 'x'), Distinct()));
    std::string text;
    // 80 references of 1 MiB each would exceed the article limit, so expansion stops with at least
    // one reference left.
    for (int i = 0; i < 80; ++i) text += "【Big】";
    testing::PrepareRun(comp.run, comp.library, comp.rng);
    EXPECT_FALSE(ExpandReferences(comp.run, text));
    EXPECT_LE(text.size(), kMaxArticleBytes);
    EXPECT_NE(text.find("【Big】"), std::string::npos);
    EXPECT_EQ(comp.run.notices, (std::vector<RunNotice>{{NoticeKind::SizeLimit, "Big"}}));
}

// Each bound says which it is: a long chain is not a cycle, a long value is cut and says so,
// and an unknown name is told once per run.
TEST(ExpandReferencesTest, NoticesNameTheBoundThatWasHit) {
    RandomParams huge;
    // A length of a billion digits forces the generated value to be cut to kMaxRandomChars.
    huge.lengthMin = huge.lengthMax = 1000000000;
    huge.digits = true;
    MemoryElements library;
    for (int i = 0; i < 60; ++i)
        library.Add(TextElement("E" + std::to_string(i), "e【E" + std::to_string(i + 1) + "】"));
    library.Add({"R", "", static_cast<int>(ElementType::Random),
                 FormatElementParams(ElementParams{huge}, ElementType::Random)});
    const struct {
        std::string text;
        RunNotice notice;
    } cases[] = {
        {"【E0】", {NoticeKind::DepthLimit, "E47"}},
        {"【R】", {NoticeKind::ValueCut, "R"}},
        {"【无此元素】【无此元素】", {NoticeKind::UnknownName, "无此元素"}},
    };
    for (const auto& c : cases) {
        Composer comp;
        // Each case copies the shared library into a fresh run, so notices start empty.
        comp.library = library;
        std::string text = comp.Expand(c.text);
        EXPECT_EQ(comp.run.notices, std::vector<RunNotice>{c.notice}) << c.text;
        comp.Expand(c.text);
        // A second expansion in the same run adds no further notice for any of the three bounds.
        EXPECT_EQ(comp.run.notices.size(), 1u) << c.text;
        if (c.notice.kind == NoticeKind::ValueCut) {
            EXPECT_EQ(text.size(), std::size_t(kMaxRandomChars));
        }
    }
}

TEST(ComposeArticleTest, TemplatesWithoutRepetitionAndExhaustionStop) {
    Composer comp;
    comp.library.Add(TextElement("A", "1\n2\n3"));
    testing::PrepareRun(comp.run, comp.library, comp.rng);
    comp.run.templates = {"x【A】", "y【A】", "z【A】"};
    std::vector<std::string> firsts;
    for (int half = 0; half < 2; ++half) {
        std::string letters;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ComposeArticle(comp.run));
            letters += comp.run.article.substr(0, 1);
        }
        std::sort(letters.begin(), letters.end());
        // Each group of three articles uses every template once, in any order, before any repeats.
        EXPECT_EQ(letters, "xyz");
    }

    CompositionRun stopping;
    testing::PrepareRun(stopping, comp.library, comp.rng);
    stopping.templates = {"【A】"};
    stopping.options.stopOnExhaustion = true;
    for (const char* want : {"1", "2", "3"}) {
        ASSERT_TRUE(ComposeArticle(stopping));
        EXPECT_EQ(stopping.article, want);
    }
    // With A's three values used up and stopOnExhaustion set, the fourth article fails and asks
    // the run to stop.
    EXPECT_FALSE(ComposeArticle(stopping));
    EXPECT_TRUE(stopping.stopRequested);
}

TEST(ComposeArticleTest, CrossElementSameLastsOneArticle) {
    Composer comp;
    comp.library.Add(TextElement("A", "a1\na2"));
    comp.library.Add(TextElement("B", "【A】"));
    testing::PrepareRun(comp.run, comp.library, comp.rng);
    comp.run.options.crossElementSame = true;
    comp.run.templates = {"【A】【B】"};
    ASSERT_TRUE(ComposeArticle(comp.run));
    EXPECT_EQ(comp.run.article, "a1a1");
    ASSERT_TRUE(ComposeArticle(comp.run));
    // The shared value lasts only for one article; the next one draws a2 for both references.
    EXPECT_EQ(comp.run.article, "a2a2");
}

TEST(ComposeArticleTest, SameSeedSameArticles) {
    auto compose = [](std::uint64_t seed) {
        Composer comp;
        comp.rng.Seed(seed);
        TextParams random = SequentialText();
        random.cycleMode = static_cast<int>(CycleMode::Random);
        comp.library.Add(TextElement("A", "1\n2\n3\n4\n5\n6\n7\n8", random));
        testing::PrepareRun(comp.run, comp.library, comp.rng);
        comp.run.templates = {"【A】【A】", "【A】"};
        std::string all;
        for (int i = 0; i < 10; ++i) {
            ComposeArticle(comp.run);
            all += comp.run.article + "|";
        }
        return all;
    };
    // Two runs with the same seed must yield the same ten articles, including the choice of
    // template.
    EXPECT_EQ(compose(5), compose(5));
}

TEST(LoadElementTest, ReadsThroughIndexAndStoreFirstCheckedLibraryWins) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("expansion_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(dir);
    {
        LibraryStore store;
        ASSERT_TRUE(store.Open(dir)) << store.LastErrorText();
        ElementIndex index;
        const std::pair<const char*, const char*> libraries[] = {
            {"甲库", "甲"}, {"乙库", "乙"}, {"停用", "停"}};
        // Each library stores X with its own word and one element found only in that library.
        for (const auto& [library, word] : libraries) {
            ASSERT_TRUE(store.CreateLibrary(library, kElementSchema)) << store.LastErrorText();
            ASSERT_TRUE(store.SelectLibrary(library));
            ASSERT_TRUE(store.AddElementRecord(TextElement("X", word)));
            ASSERT_TRUE(store.AddElementRecord(TextElement(std::string("只在") + library, word)));
            index.AddLibrary(
                {library, {"X", std::string("只在") + library}, {0, 0}, {1, 2}, false});
        }
        // 停用 is excluded from lookups, while 甲库 is explicitly included.
        index.SetExcluded("停用", true);
        index.SetExcluded("甲库", false);

        CompositionRun run;
        RandomGenerator rng(1);
        run.hooks.random = &rng;
        run.lookup = StoreElementLookup(index, store);
        // The trees' place in the store stays while the run reads.
        ASSERT_TRUE(store.SelectLibrary("停用"));
        ASSERT_TRUE(store.GoToRecord(1));
        std::string text = "【X】【只在乙库】【只在停用】";
        EXPECT_TRUE(ExpandReferences(run, text));
        EXPECT_EQ(store.CurrentLibrary(), "停用");
        EXPECT_EQ(store.RecordNumber(), 1);
        // X resolves from 甲库, the first library checked; 只在乙库 is found in 乙库; 只在停用 stays as text
        // because its library is excluded.
        EXPECT_EQ(text, "甲乙【只在停用】");
    }
    // The store's scope has closed before its directory is removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace proseloom
