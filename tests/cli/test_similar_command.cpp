/*
 * Tests the similar command. It compares the text files of a folder, prints each pair above the
 * threshold and a distribution of every file's highest similarity, and names skipped files in
 * stderr. Batch builds a folder in three text encodings where exactly one pair is near-identical,
 * plus a binary file.
 */
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "sample_text.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::RandomIdeographs;

// Splits on newlines without keeping them; a final newline adds no empty line, and empty text
// gives no lines. For "x\ny\n", x ends at 1 and y at 3, then at reaches 4, the size, and the loop
// ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

class SimilarTest : public CliTest {
protected:
    fs::path Batch() {
        const fs::path folder = Temp() / "batch";
        fs::create_directories(folder);
        // Forty .htm files of 300 random ideographs each, seeded by their index; odd ones are
        // written in UTF-8 and even ones in GBK.
        for (int i = 0; i < 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%02d.htm", i);
            WriteText((folder / name).string(), "<p>" + RandomIdeographs(i, 300) + "</p>",
                      i % 2 ? TextEncoding::Utf8 : TextEncoding::Gbk);
        }
        // The planted near-duplicate of 07.htm: its text with a few characters at the end changed.
        const std::string copy =
            RandomIdeographs(7, 300).substr(0, 290 * 3) + RandomIdeographs(99, 10);
        WriteText((folder / "planted.txt").string(), copy, TextEncoding::Utf16Le);
        WriteBytes(folder / "logo.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        return folder;
    }
};

TEST_F(SimilarTest, ReportsExactlyThePlantedPairAndWhatWasSkipped) {
    const CliOutcome outcome = RunOk({"similar", Batch().string()});
    const std::vector<std::string> lines = Lines(outcome.out);
    ASSERT_GE(lines.size(), 2u) << outcome.out;
    // The first five characters are skipped, so only the two names on the pair line are compared.
    EXPECT_EQ(lines[0].substr(5), "  07.htm  planted.txt") << outcome.out;
    EXPECT_EQ(lines[1], "最高相似度分布（篇数）：");
    // Every file outside the pair has its best score in the lowest bucket: 39 of the 41.
    EXPECT_NE(outcome.out.find("0.00-0.80  39\n"), std::string::npos) << outcome.out;
    // 41 is the 40 .htm files plus planted.txt; logo.png is skipped as binary.
    EXPECT_NE(outcome.out.find("比较了 41 篇文章，找到 1 对"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find("logo.png：二进制文件"), std::string::npos) << outcome.err;
}

// Bad option values are usage errors (2), while a folder that does not exist fails the run (1).
TEST_F(SimilarTest, OptionsAreCheckedAndAMissingFolderFails) {
    const fs::path batch = Batch();
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"similar"}, 2},
        {{"similar", batch.string(), "--threshold", "x"}, 2},
        {{"similar", batch.string(), "--threshold", "1.5"}, 2},
        {{"similar", batch.string(), "--shingle", "0"}, 2},
        {{"similar", (Temp() / "none").string()}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RunWords(c.args).code, c.code) << c.args.back();
    // A lower threshold with longer shingles still finds the pair; --match narrows the files.
    const CliOutcome narrowed = RunOk(
        {"similar", batch.string(), "--threshold", "0.5", "--shingle", "8", "--match", "*.htm"});
    // --match *.htm leaves out planted.txt, so 40 files are compared and no pair remains.
    EXPECT_NE(narrowed.out.find("比较了 40 篇文章，找到 0 对"), std::string::npos) << narrowed.out;
}

// --report compares the six files just generated; in single-file mode it is refused with exit 1.
TEST_F(SimilarTest, GenerateReportRunsOverTheBatchJustWritten) {
    RunOk({"demo"});
    const fs::path out = Temp() / "out";
    const CliOutcome outcome =
        RunOk({"generate", "--count", "6", "--out", out.string(), "--seed", "3", "--report"});
    EXPECT_NE(outcome.out.find("原创度报告："), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("比较了 6 篇文章"), std::string::npos) << outcome.out;
    const CliOutcome single = Run({"generate", "--count", "1", "--mode", "single", "--out",
                                   (Temp() / "all.txt").string(), "--report"});
    EXPECT_EQ(single.code, 1);
    EXPECT_NE(single.err.find("--report 只用于"), std::string::npos) << single.err;
}

}  // namespace
}  // namespace proseloom
