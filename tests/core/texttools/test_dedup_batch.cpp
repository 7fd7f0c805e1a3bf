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

std::string Read(const std::string& path) { return ReadWholeFile(path).ValueOr("<missing>"); }

const std::string kUtf16Mark = "\xFF\xFE";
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
    ASSERT_TRUE(bytes.Ok()) << bytes.Message();
    EXPECT_EQ(*bytes, kUtf16Mark + Utf16Le("a\r\nb\r\n"));
    // Without its mark, the zero bytes still tell.
    WriteBytes(path, Utf16Le("x\ny\nx\n"));
    EXPECT_EQ(*ProcessDedupFile(path, job, rng), kUtf16Mark + Utf16Le("x\r\ny\r\n"));
    const FastInput input = DecodeForFastMode(kUtf16Mark + Utf16Le("q\nq"));
    EXPECT_EQ(input.Text(""), "q\nq");
}

TEST(DedupBatchTest, FastModeKeepsEightBitBytesUnlessUtf8IsAsked) {
    const std::string gbk = "\xD6\xD0\n\xD6\xD0\n";  // 中 twice in GBK
    FastInput kept = DecodeForFastMode(gbk);
    EXPECT_FALSE(kept.wasDecoded);
    FastInput utf8 = DecodeForFastMode(gbk, TextEncoding::Auto, true);
    EXPECT_EQ(utf8.Text(gbk), "中\n中\n");
    std::string ascii(100000, 'a');
    ascii += "\n中\n";
    EXPECT_FALSE(DecodeForFastMode(ascii, TextEncoding::Auto, true).wasDecoded);
}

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
    EXPECT_EQ(report.total, 3);
    EXPECT_EQ(report.succeeded, 2);
    ASSERT_EQ(report.failures.size(), 1u);
    const std::string out = (temp.Path() / "去重打乱结果").string() + "/";
    EXPECT_EQ(report.outputFolder, out);
    EXPECT_EQ(Read(out + "a.txt"), "1\r\n2\r\n");
    EXPECT_EQ(BatchSummary(report).rfind("总 3 个文件，成功处理 2 个文件，耗时 ", 0), 0u);

    // A result that cannot be written is no success: a folder stands where the file would go.
    std::filesystem::remove(out + "b.txt");
    std::filesystem::create_directory(out + "b.txt");
    std::filesystem::create_directory(out + "b.txt/x");
    report = RunDedupBatch({a, b}, job, rng);
    EXPECT_EQ(report.succeeded, 1);
    EXPECT_EQ(report.failures.size(), 1u);

    int steps = 0;
    report =
        RunDedupBatch({a, b}, job, rng, [&](int, int, const std::string&) { return ++steps < 2; });
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.succeeded, 1);
}

}  // namespace
}  // namespace proseloom
