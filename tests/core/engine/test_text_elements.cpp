/*
 * Tests how text elements are cut into blocks and later handed out. It covers the split helpers
 * (PlainSplit, MultiSplit, StrideSplit), TrimAndFilter, BuildTextBlocks, which applies TextParams
 * to the content, and DrawBlock, which gives out one block per call during a composition run.
 * Built loads an element the way loading does, and BuildTextBlocks may rewrite the stored params.
 * Drawing points the run's random hook at its own generator before any draw. Later tests combine
 * draws with run options (stop on exhaustion, sleeping elements), cycle modes, reference expansion
 * through a memory library, and path lists read from files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/engine/composition.h"
#include "core/engine/text_elements.h"
#include "support_expansion_elements.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using Blocks = std::vector<std::string>;

TEST(PlainSplitTest, ItemRules) {
    struct Case {
        std::string text, sep;
        Blocks want;
    };
    // Empty pieces between adjacent separators, or before a leading one, are kept, but a trailing
    // separator adds no empty last piece. Empty text gives no blocks at all, and an empty
    // separator leaves the text whole. A single separator is case-sensitive, so "X" does not cut
    // at "x".
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {"a,b", "", {"a,b"}},
        {"aXbxc", "X", {"a", "bxc"}},
        // A line break in the separator matches every kind of line break.
        {"一\r\n二\n三\r四", "\r\n", {"一", "二", "三", "四"}},
        {"甲。\n乙。\r\n丙", "。\r\n", {"甲", "乙", "丙"}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainSplit(c.text, c.sep), c.want) << c.text;
}

TEST(MultiSplitTest, CutsAtAnySeparatorCaselessAndAtMarkersAlreadyThere) {
    // Separators are compared without letter case ("END" matches "end"), and a "\r\n" entry also
    // cuts at a lone "\n", as the third case shows.
    EXPECT_EQ(MultiSplit("a。b！c", {"。", "！", "\r\n"}), (Blocks{"a", "b", "c"}));
    EXPECT_EQ(MultiSplit("oneENDtwoendthree", {"end", "。"}), (Blocks{"one", "two", "three"}));
    EXPECT_EQ(MultiSplit("x\ny。z", {"。", "\r\n"}), (Blocks{"x", "y", "z"}));
    // The first separator in list order that matches is taken.
    EXPECT_EQ(MultiSplit("abcd", {"bc", "b"}), (Blocks{"a", "d"}));
    // The text is also cut at a character that is not in the separator list; the test expects it
    // to act as a cut already present in the text.
    EXPECT_EQ(MultiSplit("aㄓb。c", {"。", "！"}), (Blocks{"a", "b", "c"}));
}

TEST(StrideSplitTest, CutsWholeCharactersWithLineBreaksAsOne) {
    RandomGenerator rng(1);
    // Stride sizes count characters, not bytes: each of these characters is three UTF-8 bytes, so
    // stride 2..2 on five characters gives 2, 2 and 1. "\r\n" counts as one character, so "a\r\n"
    // is a two-character piece and the break is never split.
    EXPECT_EQ(StrideSplit("你好世界啊", 2, 2, rng), (Blocks{"你好", "世界", "啊"}));
    EXPECT_EQ(StrideSplit("a\r\nbc\nd", 2, 2, rng), (Blocks{"a\r\n", "bc", "\nd"}));
    EXPECT_TRUE(StrideSplit("", 1, 3, rng).empty());
    // Strides are random between 2 and 4. Every piece except the last must hold 2 to 4 characters
    // (bytes / 3), the last may be shorter, and joining all pieces must rebuild the text.
    const Blocks pieces = StrideSplit("一二三四五六七八九十一二三四五六七八九十", 2, 4, rng);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i];
        const std::size_t chars = pieces[i].size() / 3;
        if (i + 1 < pieces.size()) {
            EXPECT_GE(chars, 2u);
            EXPECT_LE(chars, 4u);
        }
    }
    EXPECT_EQ(joined, "一二三四五六七八九十一二三四五六七八九十");
}

TEST(TrimAndFilterTest, TrimsBlankLinesAndLineEndsAndDropsEmptyBlocks) {
    struct Case {
        Blocks in;
        bool trim, drop;
        Blocks want;
    };
    // Trimming removes spaces, tabs and full-width spaces at block ends, and removes
    // whitespace-only lines while keeping the break kinds of the other lines: "a\n\n  \nb\r\rc  "
    // becomes "a\nb\rc". Dropping removes only empty blocks, so "  " survives unless trimming is
    // also on. The return value is the number of blocks left.
    const Case cases[] = {
        {{"  a b \t", "\r\n\r\nx\r\n \t\r\ny", "　全角　"}, true, false, {"a b", "x\r\ny", "全角"}},
        {{"a\n\n  \nb\r\rc  "}, true, false, {"a\nb\rc"}},
        {{"a", "", "  ", "b"}, false, true, {"a", "  ", "b"}},
        {{"a", "", "  ", "\r\n", "b"}, true, true, {"a", "b"}},
        {{"", ""}, false, false, {"", ""}},
    };
    for (const Case& c : cases) {
        Blocks blocks = c.in;
        EXPECT_EQ(TrimAndFilter(blocks, c.trim, c.drop), static_cast<int>(c.want.size()));
        EXPECT_EQ(blocks, c.want);
    }
}

// The fixed seed makes stride splits repeat. The returned element carries blocks, blockCount and
// the params as BuildTextBlocks left them.
LoadedElement Built(const std::string& content, const TextParams& params, std::uint64_t seed = 1) {
    LoadedElement e;
    e.name = "E";
    e.params = params;
    RandomGenerator rng(seed);
    BuildTextBlocks(e, content, rng);
    return e;
}

TEST(BuildTextBlocksTest, SeparatorsAndEmptyContent) {
    TextParams p = testing::SequentialText();
    // separators is a "|"-joined list in which the two characters backslash-n stand for a line
    // break. In "a。b\nc。" the trailing separator adds no block, while "a。。b" keeps its empty
    // middle block until dropEmpty is set.
    p.separators = "。|！|\\n";
    EXPECT_EQ(Built("a。b！c", p).blocks, (Blocks{"a", "b", "c"}));
    EXPECT_EQ(Built("a。b\nc。", p).blocks, (Blocks{"a", "b", "c"}));
    EXPECT_EQ(Built("a。。b", p).blocks, (Blocks{"a", "", "b"}));
    p.dropEmpty = true;
    EXPECT_EQ(Built("a。。b", p).blocks, (Blocks{"a", "b"}));

    // Letters are caseless only among several separators.
    p.separators = "x|y";
    EXPECT_EQ(Built("1X2y3", p).blocks, (Blocks{"1", "2", "3"}));
    p.separators = "x";
    EXPECT_EQ(Built("1X2x3", p).blocks, (Blocks{"1X2", "3"}));

    // No separator at all means line breaks; an empty item is left out.
    p.separators = "";
    EXPECT_EQ(Built("l1\nl2", p).blocks, (Blocks{"l1", "l2"}));
    p.separators = "a||b";
    EXPECT_EQ(Built("1a2b3", p).blocks, (Blocks{"1", "2", "3"}));

    // Empty content still gives one empty block and a blockCount of 1, unlike PlainSplit, which
    // gives no blocks.
    const LoadedElement empty = Built("", testing::SequentialText());
    EXPECT_EQ(empty.blocks, (Blocks{""}));
    EXPECT_EQ(empty.blockCount, 1);
}

TEST(BuildTextBlocksTest, StrideModeAndBoundsBelowOne) {
    TextParams p = testing::SequentialText();
    p.splitMode = static_cast<int>(SplitMode::Stride);
    // strideMin 0 and strideMax -3 are both raised to 1, so each character becomes its own block.
    // repeatMin 0 becomes 1, and repeatMax is expected to end at 1 as well.
    p.strideMin = 0;
    p.strideMax = -3;
    p.repeatMin = 0;
    const LoadedElement e = Built("甲乙丙", p);
    EXPECT_EQ(e.blocks, (Blocks{"甲", "乙", "丙"}));
    const auto& q = std::get<TextParams>(e.params);
    EXPECT_EQ(q.strideMax, 1);
    EXPECT_EQ(q.repeatMin, 1);
    EXPECT_EQ(q.repeatMax, 1);
}

struct Drawing {
    CompositionRun run;
    RandomGenerator rng{11};
    LoadedElement element;

    // The run stores the address of this object's own rng, so every draw uses seed 11. Members are
    // built in declaration order, so rng exists before the constructor body runs.
    Drawing(const std::string& content, TextParams params) {
        run.hooks.random = &rng;
        element = Built(content, params);
    }
    std::string Draw() { return DrawBlock(run, element); }
};

TEST(DrawBlockTest, ExhaustionOptions) {
    struct Case {
        bool stopOnExhaustion, onlySleeping, sleeps;
        std::string fourth;
        bool stops;
    };
    // Three draws use up "a", "b" and "c"; the fourth shows what exhaustion does. With
    // stopOnExhaustion the run stops, unless onlySleepingElements is on and the element does not
    // sleep; in that case it wraps round to "a". Without stopOnExhaustion, a sleeping element
    // gives "" and a non-sleeping one wraps to "a".
    const Case cases[] = {
        {true, false, false, "", true},    {true, false, true, "", true},
        {true, true, true, "", true},      {true, true, false, "a", false},
        {false, true, true, "", false},    {false, false, true, "", false},
        {false, false, false, "a", false},
    };
    for (const Case& c : cases) {
        TextParams p = testing::SequentialText();
        p.sleepWhenDone = c.sleeps;
        Drawing d("a\nb\nc", p);
        d.run.options.stopOnExhaustion = c.stopOnExhaustion;
        d.run.options.onlySleepingElements = c.onlySleeping;
        std::string first;
        for (int i = 0; i < 3; ++i) first += d.Draw();
        EXPECT_EQ(first, "abc");
        EXPECT_FALSE(d.run.stopRequested);
        EXPECT_EQ(d.Draw(), c.fourth);
        EXPECT_EQ(d.run.stopRequested, c.stops);
    }
}

TEST(DrawBlockTest, SleepingElementStaysAsleep) {
    TextParams p = testing::SequentialText();
    p.sleepWhenDone = true;
    Drawing d("a\nb", p);
    std::string all;
    // Once asleep, the element keeps giving empty text and never restarts: a, b, then four
    // empties.
    for (int i = 0; i < 6; ++i) all += d.Draw() + "|";
    EXPECT_EQ(all, "a|b|||||");
}

TEST(DrawBlockTest, AdvancedRandomUsesEveryBlockOncePerCycle) {
    TextParams p = testing::SequentialText();
    p.cycleMode = static_cast<int>(CycleMode::AdvancedRandom);
    Drawing d("a\nb\nc", p);
    for (int cycle = 0; cycle < 2; ++cycle) {
        // In AdvancedRandom mode each group of three draws is a permutation of the three blocks.
        Blocks drawn{d.Draw(), d.Draw(), d.Draw()};
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (Blocks{"a", "b", "c"}));
    }
}

TEST(DrawBlockTest, RandomNeverExhausts) {
    TextParams p = testing::SequentialText();
    p.cycleMode = static_cast<int>(CycleMode::Random);
    p.sleepWhenDone = true;
    Drawing d("a\nb", p);
    d.run.options.stopOnExhaustion = true;
    // In Random mode, 20 draws from two blocks are never empty and never request a stop, even with
    // sleepWhenDone and stopOnExhaustion on.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(d.Draw().empty());
    EXPECT_FALSE(d.run.stopRequested);
}

TEST(DrawBlockTest, OnlySeparatorBlocksAndMissingPathLinesAreExpandedAtOnce) {
    struct Case {
        const char* what;
        bool stride, pathList, cross;
        std::string want;
    };
    // The block refers to element A, whose library text is "x". A block cut by separators, or the
    // line of a path that names no file, has the reference replaced inside DrawBlock, giving
    // "[x]". A stride piece (stride 99 keeps the whole text as one piece) and a separator block
    // drawn with crossElementSame on come back with the reference untouched.
    const Case cases[] = {
        {"separator block", false, false, false, "[x]"},
        {"separator block, shared across elements", false, false, true, "[【A】]"},
        {"stride piece", true, false, false, "[【A】]"},
        {"line of a missing path", false, true, false, "[x]"},
    };
    for (const Case& c : cases) {
        testing::MemoryElements library;
        library.Add(testing::TextElement("A", "x"));
        TextParams p = testing::SequentialText();
        if (c.stride) {
            p.splitMode = static_cast<int>(SplitMode::Stride);
            p.strideMin = p.strideMax = 99;
        }
        p.pathList = c.pathList;
        Drawing d("[【A】]", p);
        testing::PrepareRun(d.run, library, d.rng);
        d.run.options.crossElementSame = c.cross;
        EXPECT_EQ(d.Draw(), c.want) << c.what;
    }
}

class PathListTest : public ::testing::Test {
protected:
    // Binary mode writes the line breaks and bytes exactly as given. The returned full path can
    // serve as a line of path-list content.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    testing::TempFolder m_tmp;
    // The reference is bound after m_tmp is built because members are initialised in declaration
    // order.
    const std::filesystem::path& m_dir = m_tmp.Path();
};

TEST_F(PathListTest, MissingFileYieldsItsLineAndWholeFilesWithoutSeparator) {
    const std::string one = Write("one.txt", "第一篇\r\n全文");
    const std::string three = Write("three.txt", "第三篇");
    TextParams p = testing::SequentialText();
    p.pathList = true;
    p.separators = "";
    p.sleepWhenDone = true;
    // Paths one per line, with a lone LF and a trailing break.
    Drawing d(one + "\n" + (m_dir / "missing.txt").string() + "\r\n" + three + "\n", p);
    // Three lines give three blocks despite the mixed breaks, and the trailing break adds none.
    // With no separators each file is one block, so its "\r\n" stays, and the missing path gives
    // its own line as text.
    ASSERT_EQ(d.element.blockCount, 3);
    EXPECT_EQ(d.Draw(), "第一篇\r\n全文");
    EXPECT_EQ(d.Draw(), (m_dir / "missing.txt").string());
    EXPECT_EQ(d.Draw(), "第三篇");
    EXPECT_EQ(d.Draw(), "");  // every path used once: asleep
}

TEST_F(PathListTest, SeparatorsCutEachFileWithItsOwnSequence) {
    const std::string a = Write("a.txt", "a1。a2");
    const std::string b = Write("b.txt", "b1。b2。b3");
    TextParams p = testing::SequentialText();
    p.pathList = true;
    p.separators = "。";
    p.sleepWhenDone = true;
    Drawing d(a + "\n" + b, p);
    Blocks drawn;
    // Draws alternate between the paths, and each file keeps its own position: a gives a1, a2 and
    // then empty; b gives b1, b2, b3 and then empty. Interleaved, this yields a1 b1 a2 b2 "" b3 ""
    // "".
    for (int i = 0; i < 8; ++i) drawn.push_back(d.Draw());
    // The list keeps cycling; a file whose blocks are used up yields empty text.
    EXPECT_EQ(drawn, (Blocks{"a1", "b1", "a2", "b2", "", "b3", "", ""}));
}

TEST_F(PathListTest, FileReadInItsEncoding) {
    const std::string gbk = Write("gbk.txt", "\xC4\xE3\xBA\xC3");  // 你好 in GBK
    TextParams p = testing::SequentialText();
    p.pathList = true;
    p.separators = "";
    Drawing d(gbk, p);
    // The result is compared with UTF-8 text, so the file's bytes are converted on reading rather
    // than returned raw.
    EXPECT_EQ(d.Draw(), "你好");
}

}  // namespace
}  // namespace proseloom
