/*
 * Runs text filter and text replace in-process on single files and on whole folders. It checks
 * exit codes, output and the files left on disk. File creates parent folders first, so nested
 * names such as "articles/a.txt" work, and Text puts "text" in front of the arguments. A batch run
 * gives code 1 when it skips a file or when the output folder is the source folder.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// "x" + 40 "a" + "b x": the nested repeat backtracks without end after the first x.
const std::string kRunaway = "x" + std::string(40, 'a') + "b x";

class FilterReplaceTest : public CliTest {
protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const fs::path path = Temp() / name;
        fs::create_directories(path.parent_path());
        WriteBytes(path, bytes);
        return path.string();
    }
    static CliOutcome Text(std::vector<std::string> words) {
        words.insert(words.begin(), "text");
        return RunWords(words);
    }
};

TEST_F(FilterReplaceTest, OnFilesAndInput) {
    const std::string list = File("list.txt", "Apple\nbanana\n\ncherry\n");
    const std::string removed = (Temp() / "removed.txt").string();
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Words are split at "|", and the empty word matches nothing. The match ignores case, which is
    // why "Apple" is kept for "a". Without --pairs, "文章|工具" is searched for as written, so the
    // text is unchanged. Replace adds no line break, unlike filter.
    const Case cases[] = {
        {{"filter", "--words", "a|", list}, "Apple\nbanana\n"},
        {{"filter", "--words", "A", "--invert", list}, "\ncherry\n"},
        {{"filter", "--words", "中", "--sep", ",", File("c.txt", "中国,美国,中文")}, "中国,中文\n"},
        {{"filter", "--words", "an", "--removed-to", removed, list}, "banana\n"},
        {{"replace", "--find", "文章|工具", "--with", "文本|软件", File("r.txt", "文章工具")},
         "文章工具"},
        {{"replace", "--pairs", "--find", "文章|工具", "--with", "文本|软件",
          File("r.txt", "文章工具")},
         "文本软件"},
        {{"replace", "--first", "--ignore-case", "--find", "A", "--with", "_",
          File("a.txt", "bab a")},
         "b_b a"},
        {{"replace", "--regex", "--find", "(\\w)(\\d)", "--with", "$2$1", File("d.txt", "a1 b2")},
         "1a 2b"},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = Text(c.args);
        EXPECT_EQ(outcome.code, 0) << c.args[1] << " " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args[1] << " " << c.args[2];
    }
    // The removed lines, including the empty one, go to the --removed-to file.
    EXPECT_EQ(ReadBytes(removed), "Apple\n\ncherry\n");
}

TEST_F(FilterReplaceTest, BadPatternsAndARunawayPattern) {
    const std::string file = File("r.txt", kRunaway);
    CliOutcome bad = Text({"replace", "--regex", "--find", "(a", file});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(Contains(bad.err, "正则表达式有误")) << bad.err;
    // Only the first x was replaced, with no error, when the engine gave up.
    CliOutcome runaway = Text({"replace", "--regex", "--find", "x|(a+)+$", "--with", "y", file});
    EXPECT_EQ(runaway.code, 1);
    EXPECT_EQ(runaway.out, "");
    EXPECT_TRUE(Contains(runaway.err, "过于复杂")) << runaway.err;
    // In a batch the same failure leaves the file exactly as it was, even with --in-place.
    CliOutcome batch = Text({"replace", "--regex", "--find", "x|(a+)+$", "--with", "y", "--dir",
                             Temp().string(), "--match", "r.txt", "--in-place"});
    EXPECT_EQ(batch.code, 1);
    EXPECT_TRUE(Contains(batch.err, "过于复杂")) << batch.err;
    EXPECT_EQ(ReadBytes(file), kRunaway);
    // --with without --find and filter without --words are both usage errors.
    EXPECT_EQ(Text({"replace", "--with", "x", file}).code, 2);
    EXPECT_EQ(Text({"filter", file}).code, 2);
}

TEST_F(FilterReplaceTest, BatchReplaceSkipsBinaryFilesAndSaysSo) {
    const fs::path dir = Temp() / "articles";
    File("articles/a.txt", "文章");
    // The literal is split so that \x7F ends before "ELF", because a hex escape takes every hex
    // digit after it. The length 8 keeps the NUL bytes.
    File("articles/z.bin", std::string("\x7F"
                                       "ELF\x02\x01\x00\x00",
                                       8));
    CliOutcome outcome =
        Text({"replace", "--find", "文章", "--with", "文本", "--dir", dir.string()});
    // Without --in-place, results go to the 替换结果目录 subfolder with extra leading bytes and the
    // source file stays as it was. A skipped file is named on standard error and counted on
    // standard output.
    EXPECT_EQ(outcome.code, 1);
    EXPECT_TRUE(Contains(outcome.err, "z.bin")) << outcome.err;
    EXPECT_TRUE(Contains(outcome.out, "完成 1 个，跳过 1 个")) << outcome.out;
    EXPECT_EQ(ReadBytes(dir / "替换结果目录" / "a.txt"), "\xEF\xBB\xBF文本");
    EXPECT_FALSE(fs::exists(dir / "替换结果目录" / "z.bin"));
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "文章");
    // In place, through the safe rewrite; every file fine gives 0.
    fs::remove(dir / "z.bin");
    fs::remove_all(dir / "替换结果目录");
    outcome =
        Text({"replace", "--find", "文章", "--with", "文本", "--dir", dir.string(), "--in-place"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "文本");
    // A result folder that is the source folder is refused.
    outcome = Text(
        {"replace", "--find", "文本", "--dir", dir.string(), "--out-dir", (dir / ".").string()});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "文本");
}

TEST_F(FilterReplaceTest, BatchFilterWriteBackRefusesTheSourceFolder) {
    const fs::path dir = Temp() / "lists";
    File("lists/a.txt", "中国\n美国\n");
    fs::create_directory(dir / "sub");
    // "sub/.." leads back to the source folder, so write-back is refused before any file changes.
    CliOutcome outcome = Text({"filter", "--words", "中", "--dir", dir.string(), "--out-dir",
                               (dir / "sub" / "..").string(), "--write-back"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_TRUE(Contains(outcome.err, "保存目录")) << outcome.err;
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "中国\n美国\n");
    outcome = Text({"filter", "--words", "中", "--dir", dir.string(), "--out-dir",
                    (Temp() / "kept").string(), "--write-back"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    // The matching lines go to the kept folder in bytes that differ from the UTF-8 source. The
    // remaining line is written back to the source without a final line break.
    EXPECT_EQ(ReadBytes(Temp() / "kept" / "a.txt"), "\xD6\xD0\xB9\xFA");
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "美国");
    // A batch filter with neither --out-dir nor --write-back is a usage error.
    EXPECT_EQ(Text({"filter", "--words", "中", "--dir", dir.string()}).code, 2);
}

}  // namespace
}  // namespace proseloom
