/*
 * Tests keyword crossing: a PhraseCrosser built from CrossOptions and a seeded RandomGenerator
 * yields one phrase per Next call until it returns false. CrossPhrases returns those phrases as
 * one string, CrossCount gives the number of combinations before any phrase is made, and
 * CrossPhrasesToFile streams them into a file in a chosen encoding. MergePairs and MergeRuns push
 * their lines to an ItemSink, which the Lines helper gathers into a vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/textio/files.h"
#include "core/texttools/keyword_combine.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

// The generator is made here from the seed, so two calls with equal options and seed start the
// crosser from the same generator state.
std::vector<std::string> Phrases(const CrossOptions& options, std::uint64_t seed = 1) {
    RandomGenerator rng(seed);
    PhraseCrosser crosser(options, rng);
    std::vector<std::string> out;
    std::string phrase;
    while (crosser.Next(phrase)) out.push_back(phrase);
    return out;
}

// In sequential order the last group changes fastest, so "a\nb" and "1\n2" give a-1, a-2, b-1,
// b-2. An empty group is skipped instead of emptying the product, and all-empty groups still give
// one empty phrase. With noRepeat a phrase using one word twice is dropped, which is why a+a is
// missing.
TEST(CrossTest, SequentialOrdersAndEmptyGroups) {
    struct Case {
        std::vector<std::string> groups;
        std::string separators;
        bool noRepeat;
        std::vector<std::string> phrases;
    };
    const Case cases[] = {
        {{"a\r\nb", "", "x"}, "", false, {"ax", "bx"}},
        {{"a\nb", "1\n2"}, "-", false, {"a-1", "a-2", "b-1", "b-2"}},
        {{"", "", "", ""}, "", false, {""}},
        // A group of blank lines counts as empty, the last blank line without a break too.
        {{"a", "  \r\n  "}, "", false, {"a"}},
        {{"a\nb", "a\nc"}, "+", true, {"a+c", "b+a", "b+c"}},
        {{"a", "", "a"}, "", true, {}},
        {{"", ""}, "", true, {""}},  // two empty words are no repeat
    };
    for (const Case& c : cases) {
        CrossOptions options;
        options.groups = c.groups;
        options.separators = c.separators;
        options.noRepeat = c.noRepeat;
        EXPECT_EQ(Phrases(options), c.phrases) << c.groups[0];
        // The whole text must be each phrase plus two bytes, so in sequential order every phrase,
        // the last too, ends with CR LF: {"ax", "bx"} gives 2+2+2+2 = 8 bytes, {""} gives 2 and
        // the case with no phrases gives 0.
        EXPECT_EQ(CrossPhrases(options, DefaultRandom()).size(), [&] {
            std::size_t size = 0;
            for (const auto& p : c.phrases) size += p.size() + 2;
            return size;
        }()) << "every phrase is followed by CR LF";
    }
}

// Three words leave two gaps, and the two separator characters must both appear in every phrase
// for each of nine seeds; each separator is a whole multibyte character, found intact.
TEST(CrossTest, TwoSeparatorsShareTheGapsOfAPhrase) {
    CrossOptions options;
    options.groups = {"a", "b", "c"};
    options.separators = "，、";
    options.groups = {"a", "b", "c\nd\ne"};
    for (std::uint64_t seed = 1; seed < 10; ++seed)
        for (const std::string& phrase : Phrases(options, seed))
            EXPECT_TRUE(phrase.find("，") != std::string::npos &&
                        phrase.find("、") != std::string::npos)
                << phrase;
    // A separator that is one line break counts as a single separator, so each gap gets the whole
    // CR LF.
    options.groups = {"a", "b", "c"};
    options.separators = "\r\n";
    EXPECT_EQ(Phrases(options).at(0), "a\r\nb\r\nc");
}

// With the empty group skipped there are 3*2*2 = 12 combinations. Sorting the bytes of each phrase
// makes the word order within it irrelevant, so 12 distinct sorted keys show that each combination
// came out exactly once.
TEST(CrossTest, ShuffledOrdersVisitEveryCombination) {
    CrossOptions options;
    options.groups = {"a\nb\nc", "1\n2", "", "x\ny"};
    options.vertical = VerticalOrder::Shuffled;
    options.horizontal = HorizontalOrder::Shuffled;
    const std::vector<std::string> phrases = Phrases(options, 9);
    ASSERT_EQ(phrases.size(), 12u);
    std::set<std::string> sorted;
    for (std::string p : phrases) {
        std::sort(p.begin(), p.end());
        sorted.insert(p);
    }
    EXPECT_EQ(sorted.size(), 12u);
}

// Random order may stop short of the 4 combinations but never repeats one. Unlike sequential
// order, empty groups here give no phrase at all.
TEST(CrossTest, RandomOrderDropsRepeatsAndEmptyPhrases) {
    CrossOptions options;
    options.groups = {"a\nb", "1\n2"};
    options.vertical = VerticalOrder::Random;
    const std::vector<std::string> phrases = Phrases(options, 3);
    EXPECT_LE(phrases.size(), 4u);
    EXPECT_EQ(std::set<std::string>(phrases.begin(), phrases.end()).size(), phrases.size());
    options.groups = {"", ""};
    EXPECT_TRUE(Phrases(options).empty());
    options.groups = {"a", "b"};
    EXPECT_EQ(CrossPhrases(options, DefaultRandom()), "ab");  // no CR LF after the last
    // Line-break separators make lines of the words, and lines repeat across phrases.
    options.groups = {"a", "x\ny"};
    options.separators = "\r\n";
    const std::vector<std::string> lines = Phrases(options, 5);
    std::vector<std::string> all;
    for (const std::string& p : lines)
        for (std::string_view line : SplitItems(p, "\r\n")) all.emplace_back(line);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

// Four groups of 1000 words give 1000^4 = 10^12 combinations. The third sequential phrase only
// advances the last group twice, so it is w0w0w0w2, and Visited counts the three phrases drawn.
TEST(CrossTest, TheCountComesFirstAndFourThousandWordGroupsStream) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "w" + std::to_string(i) + "\n";
    CrossOptions options;
    options.groups = {thousand, thousand, thousand, thousand};
    EXPECT_EQ(CrossCount(options), 1'000'000'000'000u);
    // 10^12 phrases must not be built up front: the first ones come at once.
    RandomGenerator rng(1);
    PhraseCrosser crosser(options, rng);
    std::string phrase;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(crosser.Next(phrase));
    EXPECT_EQ(phrase, "w0w0w0w2");
    EXPECT_EQ(crosser.Visited(), 3u);
    // Every odd index is a line break, so each group holds 100000 one-letter words; 100000^4 =
    // 10^20 is above UINT64_MAX, and the count must saturate there.
    std::string huge(200000, 'x');
    for (std::size_t i = 1; i < huge.size(); i += 2) huge[i] = '\n';
    options.groups = {huge, huge, huge, huge};
    EXPECT_EQ(CrossCount(options), UINT64_MAX);  // does not fit: no wrapped small count
}

// The sink stores a copy of each line, since the view may not outlive the call, and returns true
// every time.
std::vector<std::string> Lines(const std::function<void(const ItemSink&)>& produce) {
    std::vector<std::string> lines;
    produce([&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

// MergePairs joins line i of both texts: a shorter second text leaves "c," with an empty right
// side, while extra lines of the second text are dropped, giving only a1. MergeRuns with 0, 1 or 2
// per line gives runs of two in every case.
TEST(MergeTest, PairsAndRuns) {
    RandomGenerator rng(1);
    EXPECT_EQ(
        Lines([&](const ItemSink& s) { MergePairs("a\r\nb\r\nc", "1\r\n2", ",", false, rng, s); }),
        (std::vector<std::string>{"a,1", "b,2", "c,"}));
    EXPECT_EQ(Lines([&](const ItemSink& s) { MergePairs("a", "1\r\n2\r\n3", "", false, rng, s); }),
              (std::vector<std::string>{"a1"}));
    for (int perLine : {0, 1, 2})
        EXPECT_EQ(Lines([&](const ItemSink& s) {
                      MergeRuns("1\n2\n3\n4\n5", perLine, ",", false, rng, s);
                  }),
                  (std::vector<std::string>{"1,2", "3,4", "5"}));
    // Shuffling reorders the six numbers into two runs of three; the sorted characters of both
    // lines must still be exactly 123456.
    const auto shuffled =
        Lines([&](const ItemSink& s) { MergeRuns("1\n2\n3\n4\n5\n6", 3, "", true, rng, s); });
    ASSERT_EQ(shuffled.size(), 2u);
    std::string all = shuffled[0] + shuffled[1];
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, "123456");
}

}  // namespace
}  // namespace proseloom

namespace proseloom {
namespace {

// The first call writes both phrases, each followed by CR LF, and returns the count written. The
// second call passes a callback that answers true on its first poll only; just one phrase is
// written and the file is replaced rather than appended to. A path inside a missing folder must
// fail.
TEST(CrossToFileTest, StreamsPhrasesInTheEncodingAndReportsFailures) {
    testing::TempFolder temp;
    CrossOptions options;
    options.groups = {"中\nb", "1"};
    RandomGenerator rng(1);
    const std::string path = temp.File("out.txt");
    Result<std::uint64_t> written = CrossPhrasesToFile(options, rng, path, TextEncoding::Gbk);
    ASSERT_TRUE(written.Ok()) << written.Message();
    EXPECT_EQ(*written, 2u);
    EXPECT_EQ(ReadWholeFile(path).ValueOr(""),
              "\xD6\xD0"
              "1\r\nb1\r\n");
    int polls = 0;
    written =
        CrossPhrasesToFile(options, rng, path, TextEncoding::Utf16Le, [&] { return ++polls == 1; });
    EXPECT_EQ(*written, 1u);
    EXPECT_EQ(ReadWholeFile(path).ValueOr(""), std::string("\xFF\xFE\x2D\x4E"
                                                           "1\0\r\0\n\0",
                                                           10));
    EXPECT_FALSE(
        CrossPhrasesToFile(options, rng, temp.File("no/such/out.txt"), TextEncoding::Utf8).Ok());
}

}  // namespace
}  // namespace proseloom
