/*
 * Tests text replacement: ReplaceText applies ReplaceOptions to a string and returns a Result
 * carrying pattern errors and the engine giving up. TextReplacer::Create builds a replacer once,
 * and ReplaceInFiles runs it over a list of files, writing into a result folder or in place and
 * reporting done, unchanged, skipped and failed files. ReplaceBatchTest gives each test its own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/textio/files.h"
#include "core/texttools/text_replace.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// "<missing>" marks a file that cannot be read, so a missing file never compares equal to written
// content.
std::string Read(const std::string& path) { return ReadWholeFile(path).ValueOr("<missing>"); }

// The arguments follow the order of the ReplaceOptions fields; by default the search is literal,
// case-sensitive and replaces every match.
ReplaceOptions Options(const char* find, const char* with, bool pairs = false, bool all = true,
                       bool ignoreCase = false, bool regex = false) {
    return ReplaceOptions{find, with, pairs, all, ignoreCase, regex};
}

// "x" + 40 "a" + "b x": the nested repeat backtracks without end after the first x.
const std::string kRunaway = "x" + std::string(40, 'a') + "b x";

// With pairs, find and with split on the bar and the i-th find gets the i-th replacement or
// nothing. With all off only the first match of each find changes, so the second aa stays. In
// regex mode $1 and $2 are groups, and ^ matches at the start of every line.
TEST(TextReplaceTest, ModesAndCounts) {
    struct Case {
        const char* text;
        ReplaceOptions options;
        const char* expected;
    };
    const Case cases[] = {
        // Without pairs the bar is part of one literal text.
        {"写文章的工具", Options("文章|工具", "文本|软件"), "写文章的工具"},
        {"写文章的工具", Options("文章|工具", "文本|软件", true), "写文本的软件"},
        {"a b c", Options("a|b|c", "1", true), "1  "},  // fewer replacements: empty
        {"aa bb aa", Options("aa|bb", "1|2", true, false), "1 2 aa"},
        {"Ab ab AB", Options("ab", "x"), "Ab x AB"},
        {"Ab ab AB", Options("ab", "x", false, true, true), "x x x"},
        {"Ab ab AB", Options("ab", "x", false, false, true), "x ab AB"},
        {"a1 b2", Options("([a-z])(\\d)", "$2$1", false, true, false, true), "1a 2b"},
        {"A1\r\nb2", Options("^[a-z]", "_", false, true, true, true), "_1\r\n_2"},
        {"A1 b2", Options("[a-z]\\d", "_", false, false, true, true), "_ b2"},
    };
    for (const Case& c : cases) {
        Result<std::string> out = ReplaceText(c.text, c.options);
        ASSERT_TRUE(out.Ok()) << out.Message();
        EXPECT_EQ(*out, c.expected) << c.text << " / " << c.options.find;
    }
}

// An unbalanced group is a pattern error. With kRunaway the first x is replaced before the engine
// gives up, and that must come back as an error rather than a partial result.
TEST(TextReplaceTest, BadPatternAndEngineGivingUpAreErrors) {
    Result<std::string> bad = ReplaceText("abc", Options("(a", "", false, true, false, true));
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.Message().find("正则表达式有误"), std::string::npos);
    // The engine gave up after the first x; that used to pass as a finished replacement.
    Result<std::string> runaway =
        ReplaceText(kRunaway, Options("x|(a+)+$", "y", false, true, false, true));
    ASSERT_FALSE(runaway.Ok());
    EXPECT_NE(runaway.Message().find("过于复杂"), std::string::npos);
}

// One line of 30 MiB with a single match at the end; both characters are three bytes in UTF-8, so
// the size stays the same in literal and regex mode.
TEST(TextReplaceTest, OneHugeLine) {
    std::string line(30 * 1024 * 1024, 'a');
    line += "中";
    for (bool regex : {false, true}) {
        Result<std::string> out = ReplaceText(line, Options("中", "国", false, true, false, regex));
        ASSERT_TRUE(out.Ok()) << out.Message();
        EXPECT_EQ(out->size(), line.size());
        EXPECT_TRUE(out->ends_with("国"));
    }
}

class ReplaceBatchTest : public ::testing::Test {
protected:
    // Writes the raw bytes unchanged into the temporary folder and returns the path.
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = temp.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    TempFolder temp;
};

// With the default target the results go to kReplaceResultFolder beside the sources, reported with
// a closing slash. Each text file keeps its own encoding, UTF-8 gaining a mark; the file of
// non-text bytes and the missing file are skipped and not written, so the batch is not Complete.
TEST_F(ReplaceBatchTest, ResultFolderKeepsEachEncodingAndSkipsWhatIsNotText) {
    const std::string gbk = File("g.txt", "\xD6\xD0\xCE\xC4");  // 中文
    const std::string utf8 = File("u.txt", "中文");
    const std::string binary = File("b.dat", std::string("PK\x03\x04\x00\x00中文", 10));
    Result<TextReplacer> replacer = TextReplacer::Create(Options("文", "国"));
    ASSERT_TRUE(replacer.Ok());
    Result<FileBatchReport> report =
        ReplaceInFiles({gbk, utf8, binary, temp.File("missing.txt")}, *replacer, {});
    ASSERT_TRUE(report.Ok()) << report.Message();
    const std::string out = temp.File(std::string(kReplaceResultFolder));
    EXPECT_EQ(report->outputFolder, out + "/");
    EXPECT_EQ(report->done, 2);
    EXPECT_EQ(report->skipped.size(), 2u);  // the binary and the unreadable file
    EXPECT_FALSE(report->Complete());
    EXPECT_EQ(Read(out + "/g.txt"), "\xD6\xD0\xB9\xFA");
    EXPECT_EQ(Read(out + "/u.txt"), "\xEF\xBB\xBF中国");  // UTF-8 is written with its mark
    EXPECT_FALSE(fs::exists(out + "/b.dat"));
    EXPECT_FALSE(fs::exists(out + "/missing.txt"));
}

// The changed file is rewritten with its mark kept, the file without a match counts as unchanged,
// and the file that would be garbled is skipped and left as it was. In-place work reports no
// output folder.
TEST_F(ReplaceBatchTest, InPlaceRewritesSafelyAndNeverOverGarbledText) {
    const std::string utf8 = File("u.txt", "\xEF\xBB\xBF文章");
    // Latin-1 bytes decode with replacement characters: a rewrite would garble them.
    const std::string latin = File("l.txt", "caf\xE9 文");
    const std::string same = File("s.txt", "nothing here");
    Result<TextReplacer> replacer = TextReplacer::Create(Options("文", "本"));
    ASSERT_TRUE(replacer.Ok());
    ReplaceTarget target;
    target.inPlace = true;
    Result<FileBatchReport> report = ReplaceInFiles({utf8, latin, same}, *replacer, target);
    ASSERT_TRUE(report.Ok()) << report.Message();
    EXPECT_EQ(report->done, 1);
    EXPECT_EQ(report->unchanged, 1);
    ASSERT_EQ(report->skipped.size(), 1u);
    EXPECT_EQ(report->skipped[0].path, latin);
    EXPECT_EQ(Read(utf8), "\xEF\xBB\xBF本章");
    EXPECT_EQ(Read(latin), "caf\xE9 文");
    EXPECT_EQ(report->outputFolder, "");
}

// The file the engine gave up on is listed as failed and left untouched, while the other file is
// still replaced.
TEST_F(ReplaceBatchTest, EngineGivingUpLeavesTheFileAndCountsAFailure) {
    const std::string runaway = File("r.txt", kRunaway);
    const std::string plain = File("p.txt", "x b");
    Result<TextReplacer> replacer =
        TextReplacer::Create(Options("x|(a+)+$", "y", false, true, false, true));
    ASSERT_TRUE(replacer.Ok());
    ReplaceTarget target;
    target.inPlace = true;
    Result<FileBatchReport> report = ReplaceInFiles({runaway, plain}, *replacer, target);
    ASSERT_TRUE(report.Ok());
    ASSERT_EQ(report->failed.size(), 1u);
    EXPECT_EQ(report->failed[0].path, runaway);
    EXPECT_EQ(Read(runaway), kRunaway);
    EXPECT_EQ(Read(plain), "y b");
    EXPECT_FALSE(report->Complete());
}

// x is created so that x/.. resolves to the temporary folder, which holds the source; that target
// is refused. A folder under a file path cannot be made, and in both cases the source stays
// unchanged.
TEST_F(ReplaceBatchTest, RefusesTheSourceFolderAndAFolderThatCannotBeMade) {
    const std::string file = File("a.txt", "abc");
    Result<TextReplacer> replacer = TextReplacer::Create(Options("a", "b"));
    ASSERT_TRUE(replacer.Ok());
    ReplaceTarget target;
    target.outputFolder = (temp.Path() / "x" / "..").string();
    fs::create_directory(temp.Path() / "x");
    EXPECT_FALSE(ReplaceInFiles({file}, *replacer, target).Ok());
    target.outputFolder = file + "/out";
    EXPECT_FALSE(ReplaceInFiles({file}, *replacer, target).Ok());
    EXPECT_EQ(Read(file), "abc");
}

}  // namespace
}  // namespace proseloom
