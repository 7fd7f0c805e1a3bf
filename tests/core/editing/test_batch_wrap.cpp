/*
 * Runs WrapNamesInFiles over seven files in a temp folder, once as a dry run with a print callback
 * and once writing. It checks that 北京 is wrapped in 【】 in text files while each file keeps its
 * encoding and byte-order mark. A file that already holds the wrapped name counts as unchanged,
 * and a file not read as text is reported as skipped. BatchWrapDoneText turns the report into the
 * finishing message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/editing/batch_wrap.h"
#include "core/textio/files.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

TEST(BatchWrapTest, RewritesTextFilesKeepingTheirEncodingAndMarkAndSkipsTheRest) {
    TempFolder folder;
    struct File {
        const char* name;
        std::string before;
        std::string after;  // empty: unchanged
    };
    const std::string bom = "\xEF\xBB\xBF";
    const File files[] = {
        {"utf8_mark.txt", bom + "去北京", bom + "去【北京】"},
        {"utf8_plain.txt", "去北京吧", "去【北京】吧"},
        {"gbk.txt", Utf8ToGb18030("北京欢迎你"), Utf8ToGb18030("【北京】欢迎你")},
        {"utf16.txt", WriteText("", "北京", TextEncoding::Utf16Le).bytes,
         WriteText("", "【北京】", TextEncoding::Utf16Le).bytes},
        {"done.txt", "去【北京】", ""},
        {"latin1.txt", "caf\xE9 \xE0 Beijing", ""},
        {"binary.txt", std::string("\x00\x01\xFF\xFE\x89PNG", 8), ""},
    };
    std::vector<std::string> paths;
    for (const File& file : files) {
        WriteBytes(folder.Path() / file.name, file.before);
        paths.push_back(folder.File(file.name));
    }
    const WrapNames names = PrepareWrapNames({"北京"});
    std::map<std::string, std::string> printed;
    // false writes nothing; the callback gets each changed file's new text keyed by its path.
    const BatchWrapReport dryRun = WrapNamesInFiles(
        paths, names, false,
        [&](const std::string& path, const std::string& text) { printed[path] = text; });
    EXPECT_EQ(printed[folder.File("utf8_plain.txt")], "去【北京】吧");
    // After the dry run every file still holds its original bytes.
    for (const File& file : files)
        EXPECT_EQ(ReadWholeFile(folder.File(file.name)).ValueOr("?"), file.before) << file.name;

    const BatchWrapReport report = WrapNamesInFiles(paths, names, true);
    for (const File& file : files) {
        const std::string expected = file.after.empty() ? file.before : file.after;
        EXPECT_EQ(ReadWholeFile(folder.File(file.name)).ValueOr("?"), expected) << file.name;
    }
    // Four files are rewritten, done.txt is unchanged, and the other two are skipped.
    EXPECT_EQ(report.changed, 4);
    EXPECT_EQ(report.unchanged, 1);
    EXPECT_EQ(dryRun.changed, 4);
    std::vector<std::string> skipped;
    for (const SkippedFile& file : report.skipped)
        skipped.push_back(fs::path(file.path).filename());
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{"binary.txt", "latin1.txt"}));
    // The 5 in the message is changed plus unchanged files.
    EXPECT_NE(BatchWrapDoneText(report).find("批量选套 5 篇文章完成！"), std::string::npos);
    EXPECT_NE(BatchWrapDoneText(report).find("latin1.txt"), std::string::npos);
}

}  // namespace
}  // namespace proseloom
