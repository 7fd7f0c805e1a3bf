/*
 * Tests item filtering by words, first on text in memory and then on batches of files. FilterItems
 * splits text on a separator (an empty one meaning lines), keeps the items that hold any of the
 * bar-separated words and joins the kept and the removed items into two strings. FilterFiles runs
 * a FilterJob over each path, writes the kept items into a result folder and, with writeBack, the
 * removed items over the source file. The batch tests read the written files back and check the
 * report's done, skipped and stopped fields.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/textio/files.h"
#include "core/texttools/word_filter.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Returns the marker "<missing>" when the file cannot be read, so a failed comparison prints a
// readable value instead of an empty string.
std::string Read(const std::string& path) { return ReadWholeFile(path).ValueOr("<missing>"); }

// Each case gives the text, the separator, the bar-separated words and the invert flag; kept and
// removed are the expected joined outputs. The last case shows that an empty word list matches
// nothing, so every item goes to removed.
TEST(WordFilterTest, KeepsItemsHoldingAnyWord) {
    struct Case {
        const char* text;
        const char* separator;
        const char* words;
        bool invert;
        const char* kept;
        const char* removed;
    };
    // With an empty separator the outputs are joined with CRLF, while in the third case the comma
    // that split the items also joins them again.
    const Case cases[] = {
        // Letter case aside; the empty word after the bar is ignored; empty items never match.
        {"Apple\nbanana\n\ncherry", "", "a|", false, "Apple\r\nbanana", "\r\ncherry"},
        // Inverted filtering keeps the empty line.
        {"Apple\nbanana\n\ncherry", "", "a|", true, "\r\ncherry", "Apple\r\nbanana"},
        {"中国abc,美国,中文", ",", "中|ABC", false, "中国abc,中文", "美国"},
        {"x\r\ny", "\r\n", "", false, "", "x\r\ny"},
    };
    for (const Case& c : cases) {
        const FilterResult result = FilterItems(c.text, c.separator, c.words, c.invert);
        EXPECT_EQ(result.kept, c.kept) << c.text << " / " << c.words;
        EXPECT_EQ(result.removed, c.removed) << c.text << " / " << c.words;
    }
}

// A single line of 30 MiB with the only matching word at its very end must come back as one kept
// item of the same byte length, not as several pieces.
TEST(WordFilterTest, OneHugeLineIsOneItem) {
    std::string line(30 * 1024 * 1024, 'a');
    line += "中";
    const FilterResult result = FilterItems(line, "", "中", false);
    EXPECT_EQ(result.keptCount, 1);
    EXPECT_EQ(result.kept.size(), line.size());
}

// One UTF-8 file is filtered and counted as done; the file holding control and NUL bytes is
// reported as skipped, gets no output file and keeps its bytes.
TEST(WordFilterTest, BatchWritesKeptAsGbkAndRemovedBackInTheSourceEncoding) {
    TempFolder temp;
    const std::string utf8 = temp.File("u.txt");
    const std::string binary = temp.File("b.txt");
    WriteBytes(utf8, "中国\n美国\n中文\n");
    // The explicit length 7 (four control bytes plus the three UTF-8 bytes of the character) keeps
    // the embedded NUL, which would otherwise end the string.
    WriteBytes(binary, std::string("\x01\x02\x00\x03中", 7));
    FilterJob job;
    job.words = "中";
    // writeBack makes the batch write the removed items over each source file after the kept items
    // go to the result folder.
    job.writeBack = true;
    const std::string out = (temp.Path() / "out").string();
    Result<FileBatchReport> report = FilterFiles({utf8, binary}, out, job);
    ASSERT_TRUE(report.Ok()) << report.Message();
    EXPECT_EQ(report->done, 1);
    ASSERT_EQ(report->skipped.size(), 1u);
    EXPECT_EQ(report->skipped[0].path, binary);
    EXPECT_EQ(Read(out + "/u.txt"), "\xD6\xD0\xB9\xFA\r\n\xD6\xD0\xCE\xC4");  // GBK
    // The source now holds only the one removed item, with no line ending after it.
    EXPECT_EQ(Read(utf8), "美国");                                            // still UTF-8
    EXPECT_FALSE(fs::exists(out + "/b.txt"));
    EXPECT_EQ(Read(binary), std::string("\x01\x02\x00\x03中", 7));
}

// Every spelling that reaches the source folder must be refused before anything is written: the
// folder itself, a path that climbs back out of a subfolder, a symlink to it and that symlink with
// a trailing slash.
TEST(WordFilterTest, WriteBackRefusesTheSourceFolderAsResultFolder) {
    // Writing the kept items and then the removed ones over the same file lost the kept items.
    TempFolder temp;
    fs::create_directories(temp.Path() / "src" / "sub");
    fs::create_directory_symlink(temp.Path() / "src", temp.Path() / "link");
    const std::string source = (temp.Path() / "src" / "a.txt").string();
    WriteBytes(source, "中国\n美国\n");
    FilterJob job;
    job.words = "中";
    job.writeBack = true;
    for (const fs::path& result : {temp.Path() / "src", temp.Path() / "src" / "sub" / "..",
                                   temp.Path() / "link", temp.Path() / "link/"}) {
        Result<FileBatchReport> report = FilterFiles({source}, result.string(), job);
        EXPECT_FALSE(report.Ok()) << result;
        EXPECT_EQ(Read(source), "中国\n美国\n") << result;
    }
    // Without writing back, the same folder only receives the kept items.
    job.writeBack = false;
    // The link still resolves to the source folder, so the kept item replaces the source file's
    // content.
    Result<FileBatchReport> report = FilterFiles({source}, (temp.Path() / "link").string(), job);
    ASSERT_TRUE(report.Ok()) << report.Message();
    EXPECT_EQ(Read(source), "\xD6\xD0\xB9\xFA");
}

// A result folder that cannot be created fails the whole call; a progress callback that returns
// false ends the batch early, and the report still succeeds.
TEST(WordFilterTest, BatchReportsAFolderThatCannotBeMadeAndStops) {
    TempFolder temp;
    const std::string file = temp.File("a.txt");
    WriteBytes(file, "x");
    FilterJob job;
    job.words = "x";
    EXPECT_FALSE(FilterFiles({file}, file + "/out", job).Ok());  // below a regular file
    Result<FileBatchReport> stopped =
        FilterFiles({file, file}, temp.File("out"), job,
                    [](int, int number, const std::string&) { return number < 2; });
    ASSERT_TRUE(stopped.Ok());
    EXPECT_TRUE(stopped->stopped);
    EXPECT_EQ(stopped->done, 1);
}

}  // namespace
}  // namespace proseloom
