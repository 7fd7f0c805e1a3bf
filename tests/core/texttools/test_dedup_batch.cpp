/*
 * Tests whole-file deduplication and shuffling. ProcessDedupFile reads a file, works out its
 * encoding, and returns the result bytes in that encoding with its mark and CR LF line ends.
 * DecodeForFastMode decides whether fast mode works on raw bytes or decoded text, and strips any
 * mark. RunDedupBatch runs one job over many paths and writes each result into a result folder
 * beside the inputs. It skips binary files, refuses symbolic links, and reports totals, failures
 * and whether it stopped. Each test works in its own TempFolder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/textio/files.h"
#include "core/texttools/dedup_batch.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// A missing file reads as "<missing>", so a wrong expectation fails visibly instead of throwing.
std::string Read(const std::string& path) { return ReadWholeFile(path).ValueOr("<missing>"); }

// The UTF-16 little-endian byte-order mark.
const std::string kUtf16Mark = "\xFF\xFE";
// Adds a zero byte after each character, which gives UTF-16 LE only for ASCII input.
std::string Utf16Le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) out += {c, '\0'};
    return out;
}

TEST(DedupBatchTest, FastModeDecodesUtf16First) {
    // Raw bytes of UTF-16 used to come out as one line with two bytes appended.
    TempFolder temp;
    const std::string path = temp.File("u16.txt");
    WriteBytes(path, kUtf16Mark + Utf16Le("a\r\nb\r\na\r\n"));
    DedupJob job;
    RandomGenerator rng(1);
    Result<std::string> bytes = ProcessDedupFile(path, job, rng);
    // The result keeps the mark and the UTF-16 encoding, and its lines end in CR LF.
    ASSERT_TRUE(bytes.Ok()) << bytes.Message();
    EXPECT_EQ(*bytes, kUtf16Mark + Utf16Le("a\r\nb\r\n"));
    // Without its mark, the zero bytes still tell.
    WriteBytes(path, Utf16Le("x\ny\nx\n"));
    // With no mark, the alternating zero bytes still show UTF-16 LE, and the output gains a mark.
    EXPECT_EQ(*ProcessDedupFile(path, job, rng), kUtf16Mark + Utf16Le("x\r\ny\r\n"));
    const FastInput input = DecodeForFastMode(kUtf16Mark + Utf16Le("q\nq"));
    // Decoded input is returned from Text without its mark, whatever bytes are passed in.
    EXPECT_EQ(input.Text(""), "q\nq");
}

TEST(DedupBatchTest, FastModeKeepsEightBitBytesUnlessUtf8IsAsked) {
    const std::string gbk = "\xD6\xD0\n\xD6\xD0\n";  // 中 twice in GBK
    FastInput kept = DecodeForFastMode(gbk);
    EXPECT_FALSE(kept.wasDecoded);
    // GBK bytes are kept raw unless the third argument asks for UTF-8, which converts them to
    // UTF-8.
    FastInput utf8 = DecodeForFastMode(gbk, TextEncoding::Auto, true);
    EXPECT_EQ(utf8.Text(gbk), "中\n中\n");
    std::string ascii(100000, 'a');
    ascii += "\n中\n";
    // 100000 ASCII bytes followed by a UTF-8 line leave the input undecoded even with UTF-8 asked.
    EXPECT_FALSE(DecodeForFastMode(ascii, TextEncoding::Auto, true).wasDecoded);
}

TEST(DedupBatchTest, TheMarkIsNoPartOfTheFirstLine) {
    // The first "a" used to carry the mark and so differ from the later "a".
    TempFolder temp;
    const std::string path = temp.File("marked.txt");
    const std::string mark = "\xEF\xBB\xBF";
    WriteBytes(path, mark + "a\nb\na\n");
    DedupJob job;
    job.options.kind = DedupKind::OnlyRepeated;
    RandomGenerator rng(1);
    // The mark is set aside before lines are compared, so both a lines match, and it is written
    // back in front of the result.
    EXPECT_EQ(*ProcessDedupFile(path, job, rng), mark + "a\r\n");  // the file keeps its mark
    job.options.kind = DedupKind::RemoveRepeats;
    EXPECT_EQ(*ProcessDedupFile(path, job, rng), mark + "a\r\nb\r\n");
    const std::string bytes = mark + "a\na";
    // Whether UTF-8 is detected or named, and with either toUtf8, Text gives the lines without the
    // three mark bytes.
    for (bool toUtf8 : {false, true}) {
        const FastInput input = DecodeForFastMode(bytes, TextEncoding::Auto, toUtf8);
        EXPECT_EQ(input.Text(bytes), "a\na");
        EXPECT_EQ(DecodeForFastMode(bytes, TextEncoding::Utf8, toUtf8).Text(bytes), "a\na");
    }
}

TEST(DedupBatchTest, BinaryFilesAreSkippedAndListed) {
    TempFolder temp;
    const std::string text = temp.File("a.txt");
    const std::string binary = temp.File("b.txt");
    WriteBytes(text, "1\n1\n");
    // The bytes include zero and other control values, which is what gets the file skipped.
    WriteBytes(binary, std::string("\x7F"
                                   "ELF\0\x02\n\x01\0",
                                   9));
    RandomGenerator rng(1);
    // Every function skips the binary file with one failure entry naming it and writes no result
    // for it, while the text file still succeeds.
    for (DedupFunction function :
         {DedupFunction::FastDedup, DedupFunction::Dedup, DedupFunction::Shuffle}) {
        DedupJob job;
        job.function = function;
        const DedupBatchReport report = RunDedupBatch({text, binary}, job, rng);
        EXPECT_EQ(report.succeeded, 1);
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0], "b.txt：不是文本文件（含有控制字符），已跳过");
        EXPECT_FALSE(std::filesystem::exists(report.outputFolder + "b.txt"));
    }
}

TEST(DedupBatchTest, ResultsNeverGoThroughLinks) {
    TempFolder temp;
    const std::string source = temp.File("in");
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(temp.File("elsewhere"));
    WriteBytes(source + "/a.txt", "1\n");
    // The result folder's own name is a link to another folder, so nothing may be written through
    // it and the target must stay empty.
    std::filesystem::create_directory_symlink(temp.File("elsewhere"), source + "/去重打乱结果");
    DedupJob job;
    RandomGenerator rng(1);
    DedupBatchReport report = RunDedupBatch({source + "/a.txt"}, job, rng);
    EXPECT_EQ(report.succeeded, 0);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("符号链接"), std::string::npos) << report.failures[0];
    EXPECT_TRUE(std::filesystem::is_empty(temp.File("elsewhere")));
    // A result file that is a link is refused as well; what it names stays.
    std::filesystem::remove(source + "/去重打乱结果");
    std::filesystem::create_directories(source + "/去重打乱结果");
    WriteBytes(temp.File("elsewhere/keep.txt"), "keep");
    std::filesystem::create_symlink(temp.File("elsewhere/keep.txt"),
                                    source + "/去重打乱结果/a.txt");
    report = RunDedupBatch({source + "/a.txt"}, job, rng);
    EXPECT_EQ(report.succeeded, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(source + "/去重打乱结果/a.txt"));
    EXPECT_EQ(Read(temp.File("elsewhere/keep.txt")), "keep");
}

// Dedup output stays in GBK. Shuffling two equal items gives "z,z" in any order, and a path that
// does not exist gives a failed Result.
TEST(DedupBatchTest, ItemModeKeepsTheEncodingAndFunctions) {
    TempFolder temp;
    const std::string gbkPath = temp.File("g.txt");
    WriteBytes(gbkPath, "\xD6\xD0\r\n\xD6\xD0\r\nb");
    DedupJob job;
    job.function = DedupFunction::Dedup;
    RandomGenerator rng(1);
    EXPECT_EQ(*ProcessDedupFile(gbkPath, job, rng), "\xD6\xD0\r\nb");
    job.function = DedupFunction::Shuffle;
    job.options.separator = ",";
    WriteBytes(gbkPath, "z,z");
    EXPECT_EQ(*ProcessDedupFile(gbkPath, job, rng), "z,z");
    EXPECT_FALSE(ProcessDedupFile(temp.File("none.txt"), job, rng).Ok());
}

TEST(DedupBatchTest, CountsOnlyCompleteWritesAndStops) {
    TempFolder temp;
    const std::string a = temp.File("a.txt");
    const std::string b = temp.File("b.txt");
    WriteBytes(a, "1\n1\n2\n");
    WriteBytes(b, "3\n3\n");
    DedupJob job;
    RandomGenerator rng(1);
    DedupBatchReport report = RunDedupBatch({a, b, temp.File("missing.txt")}, job, rng);
    // total counts every path, the missing one included. The outputFolder is the result folder
    // beside the inputs, ending in a slash.
    EXPECT_EQ(report.total, 3);
    EXPECT_EQ(report.succeeded, 2);
    ASSERT_EQ(report.failures.size(), 1u);
    const std::string out = (temp.Path() / "去重打乱结果").string() + "/";
    EXPECT_EQ(report.outputFolder, out);
    EXPECT_EQ(Read(out + "a.txt"), "1\r\n2\r\n");
    // The summary begins with fixed counts of total and succeeded files, and the elapsed time
    // follows.
    EXPECT_EQ(BatchSummary(report).rfind("总 3 个文件，成功处理 2 个文件，耗时 ", 0), 0u);

    // A result that cannot be written is no success: a folder stands where the file would go.
    std::filesystem::remove(out + "b.txt");
    std::filesystem::create_directory(out + "b.txt");
    // A folder with something inside cannot be replaced by the result file, so b fails while a
    // succeeds.
    std::filesystem::create_directory(out + "b.txt/x");
    report = RunDedupBatch({a, b}, job, rng);
    EXPECT_EQ(report.succeeded, 1);
    EXPECT_EQ(report.failures.size(), 1u);

    int steps = 0;
    report =
        RunDedupBatch({a, b}, job, rng, [&](int, int, const std::string&) { return ++steps < 2; });
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.succeeded, 1);

    // A stop that comes while a file is processed leaves that file out, never half done.
    std::filesystem::remove_all(out);
    int processed = 0;
    // The stop check, passed after an empty progress callback, is true on its second call, which
    // comes while b is processed. That file then counts neither as a success nor as a failure.
    report = RunDedupBatch({a, b}, job, rng, {}, [&] { return ++processed == 2; });
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.succeeded, 1);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_TRUE(std::filesystem::exists(out + "a.txt"));
    EXPECT_FALSE(std::filesystem::exists(out + "b.txt"));
}

}  // namespace
}  // namespace proseloom
