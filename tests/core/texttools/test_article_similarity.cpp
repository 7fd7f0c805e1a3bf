/*
 * Tests near-duplicate detection over Chinese articles. Texts are reduced to sets of character
 * shingles, compared by Jaccard similarity, and pairs at or above a threshold are reported along
 * with each article's highest score. Random ideograph texts serve as unrelated articles and
 * Altered makes a near copy, so the expected pairs are known in advance. The folder tests write
 * files in several encodings to a temporary folder and check what is read, skipped, capped,
 * stopped and finally formatted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "core/texttools/article_similarity.h"
#include "sample_text.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

std::string RandomChinese(std::uint64_t seed, int length) {
    return testing::RandomIdeographs(seed, length, 40);
}

// `text` with every `every`-th character replaced by 〇.
std::string Altered(const std::string& text, int every) {
    // Newlines are not counted, so every 60 over 400 characters replaces six of them.
    std::string out;
    int n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        // DecodeChar moves i past one character, and the bytes from start to i are copied
        // unchanged when kept.
        const char32_t c = DecodeChar(text, i);
        if (c != '\n' && ++n % every == 0) {
            out += "〇";
        } else {
            out.append(text, start, i - start);
        }
    }
    return out;
}

// Tags, spaces, newlines and the full-width space are removed first, so six characters in shingles
// of 3 give four.
TEST(ArticleSimilarityTest, ShinglesIgnoreTagsAndBlanks) {
    const auto plain = ArticleShingles("甲乙丙丁戊己", 3);
    EXPECT_EQ(plain.size(), 4u);
    EXPECT_EQ(ArticleShingles("<p>甲乙 丙</p>\r\n<b>丁</b>戊　己", 3), plain);
    EXPECT_EQ(ArticleShingles("甲乙", 5).size(), 1u);  // shorter than one shingle
    EXPECT_TRUE(ArticleShingles(" <br>\n", 5).empty());
    EXPECT_EQ(ArticleShingles("甲甲甲甲甲", 2).size(), 1u);  // a set: repeats count once
}

// The expected value is the shared count over the union count, for example 2 shared of 6 in all.
// Two empty sets count as identical.
TEST(ArticleSimilarityTest, JaccardOfKnownSets) {
    struct Case {
        std::vector<std::uint64_t> a, b;
        double expected;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 1.0},
        {{1, 2, 3}, {4, 5}, 0.0},
        {{1, 2, 3, 4}, {3, 4, 5, 6}, 2.0 / 6},
        {{}, {}, 1.0},
        {{1}, {}, 0.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(JaccardSimilarity(c.a, c.b), c.expected);
}

// The report lists the lower index first, and its score must equal the exact Jaccard of
// 5-character shingles.
TEST(ArticleSimilarityTest, PlantedNearDuplicatesAreTheOnlyPair) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) texts.push_back(RandomChinese(i, 400));
    texts[217] = Altered(texts[41], 60);  // a few characters changed
    const SimilarityReport report = FindSimilarTexts(texts, {});
    ASSERT_EQ(report.pairs.size(), 1u);
    EXPECT_EQ(report.pairs[0].first, 41u);
    EXPECT_EQ(report.pairs[0].second, 217u);
    const double exact =
        JaccardSimilarity(ArticleShingles(texts[41], 5), ArticleShingles(texts[217], 5));
    EXPECT_DOUBLE_EQ(report.pairs[0].similarity, exact);
    EXPECT_GE(exact, 0.8);
    EXPECT_DOUBLE_EQ(report.highest[41], exact);
    EXPECT_DOUBLE_EQ(report.highest[0], 0.0);
}

// The ASSERTs secure the premise: changing every 40th character stays above 0.7 and every 12th
// falls below 0.5.
TEST(ArticleSimilarityTest, ThresholdDecidesWhichPairsCount) {
    const std::string base = RandomChinese(7, 600);
    const std::vector<std::string> texts = {base, Altered(base, 40), Altered(base, 12),
                                            RandomChinese(8, 600)};
    const auto exact = [&](int i) {
        return JaccardSimilarity(ArticleShingles(base, 5), ArticleShingles(texts[i], 5));
    };
    ASSERT_GT(exact(1), 0.7);
    ASSERT_LT(exact(2), 0.5);
    SimilarityOptions options;
    options.threshold = 0.7;
    EXPECT_EQ(FindSimilarTexts(texts, options).pairs.size(), 1u);
    options.threshold = 0.2;
    // Three pairs among the three related texts, the unrelated one in none.
    const SimilarityReport low = FindSimilarTexts(texts, options);
    EXPECT_EQ(low.pairs.size(), 3u);
    EXPECT_DOUBLE_EQ(low.highest[3], 0.0);
}

// Scores below the threshold share the first bin, then bins are 0.05 wide. So 0.0 and 0.5 fall
// below, 0.8 and 0.84 in the first, and 0.97 and 1.0 in the last, which includes 1.0.
TEST(ArticleSimilarityTest, HistogramCountsEachArticleOnce) {
    SimilarityReport report;
    report.threshold = 0.8;
    report.highest = {0.0, 0.5, 0.8, 0.84, 0.97, 1.0};
    const std::vector<HistogramBin> bins = SimilarityHistogram(report);
    ASSERT_EQ(bins.size(), 5u);  // below 0.8, then 0.80 0.85 0.90 0.95
    const std::size_t expected[] = {2, 2, 0, 0, 2};
    for (std::size_t i = 0; i < bins.size(); ++i) EXPECT_EQ(bins[i].articles, expected[i]) << i;
    EXPECT_DOUBLE_EQ(bins.back().to, 1.0);
    report.threshold = 1;
    report.highest = {1.0, 0.0};
    const std::vector<HistogramBin> top = SimilarityHistogram(report);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1].articles, 1u);
}

TEST(ArticleSimilarityTest, FolderReadsEveryEncodingAndListsWhatItSkipped) {
    TempFolder temp;
    const std::string article = "<h1>标题</h1>\n" + RandomChinese(3, 300);
    WriteText(temp.File("a-gbk.txt"), article, TextEncoding::Gbk);
    WriteText(temp.File("b-utf16.txt"), article, TextEncoding::Utf16Le);
    WriteText(temp.File("c-utf8.htm"), "<p>" + Altered(article, 50) + "</p>", TextEncoding::Utf8);
    WriteText(temp.File("d-other.txt"), RandomChinese(4, 300), TextEncoding::Utf8);
    // The explicit length of 16 keeps the embedded zero bytes.
    WriteBytes(temp.File("e-binary.png"), std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    WriteBytes(temp.File("f-empty.txt"), "");
    Result<SimilarityReport> report = FindSimilarArticles(temp.Path().string(), {});
    ASSERT_TRUE(report.Ok()) << report.Message();
    EXPECT_EQ(report->articles.size(), 4u);
    ASSERT_EQ(report->pairs.size(), 3u);
    // The same text read from two encodings scores 1.0 and comes first.
    EXPECT_DOUBLE_EQ(report->pairs[0].similarity, 1.0);  // the same text in GB18030 and UTF-16
    ASSERT_EQ(report->skipped.size(), 2u);
    EXPECT_EQ(report->skipped[0].reason, "二进制文件");
    EXPECT_EQ(report->skipped[1].reason, "没有文字");
    const std::string text = FormatSimilarityReport(*report);
    EXPECT_NE(text.find("1.000  a-gbk.txt  b-utf16.txt\n"), std::string::npos) << text;
    const std::string skipped = FormatSkippedFiles(*report);
    EXPECT_NE(skipped.find("跳过了 2 个文件"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("e-binary.png：二进制文件"), std::string::npos) << skipped;
}

TEST(ArticleSimilarityTest, RefusesBadOptionsAndMissingFolders) {
    TempFolder temp;
    // Thresholds of 0 or 1.5 and shingles of 0 or 51 are refused both by the check and by the
    // folder search.
    for (auto [threshold, shingle] : {std::pair{0.0, 5}, {1.5, 5}, {0.8, 0}, {0.8, 51}}) {
        SimilarityOptions options;
        options.threshold = threshold;
        options.shingle = shingle;
        EXPECT_FALSE(SimilarityOptionsProblem(options).empty());
        EXPECT_FALSE(FindSimilarArticles(temp.Path().string(), options).Ok());
    }
    Result<SimilarityReport> missing = FindSimilarArticles(temp.File("nothing-here"), {});
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Message().find("无法读取文件夹"), std::string::npos);
}

// With a cap of 3 and five files, three are compared and the other two are counted as not
// compared.
TEST(ArticleSimilarityTest, AFolderOfTooManyFilesIsComparedInPartAndSaysSo) {
    TempFolder temp;
    for (int i = 0; i < 5; ++i)
        WriteText(temp.File(std::to_string(i) + ".txt"), RandomChinese(i, 50), TextEncoding::Utf8);
    SimilarityOptions options;
    options.maxArticles = 3;
    Result<SimilarityReport> report = FindSimilarArticles(temp.Path().string(), options);
    ASSERT_TRUE(report.Ok());
    EXPECT_EQ(report->articles.size(), 3u);
    EXPECT_EQ(report->notCompared, 2u);
    EXPECT_NE(FormatSimilarityReport(*report).find("文件太多：只比较了前 3 个，余下 2 个没有比较"),
              std::string::npos);
}

// The stop callback answers true after the first progress call, and the result is still Ok, marked
// stopped, with only part of the 600 files read.
TEST(ArticleSimilarityTest, StopEndsTheReadingAndSaysSo) {
    TempFolder temp;
    for (int i = 0; i < 600; ++i)
        WriteText(temp.File(std::to_string(i) + ".txt"), RandomChinese(i, 20), TextEncoding::Utf8);
    std::size_t calls = 0;
    Result<SimilarityReport> report = FindSimilarArticles(
        temp.Path().string(), {}, [&](std::size_t, std::size_t) { ++calls; },
        [&] { return calls >= 1; });
    ASSERT_TRUE(report.Ok());
    EXPECT_TRUE(report->stopped);
    EXPECT_GT(report->articles.size(), 0u);
    EXPECT_LT(report->articles.size(), 600u);
    EXPECT_NE(FormatSimilarityReport(*report).find("已中断"), std::string::npos);
}

}  // namespace
}  // namespace proseloom
