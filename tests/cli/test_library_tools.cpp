/*
 * Drives the command-line library tools end to end: soft deletion with restore and purge, folder
 * import with filters, modes and clash rules, export with file name numbering, batch processing of
 * stored templates, wrapping element names in article files, taking over an older data folder, and
 * usage errors. Each test issues commands through the CliTest runners and checks the exit code,
 * stdout and stderr. Across these tests 0 means success, 1 means the command ran but refused or
 * left something out, and 2 is a usage error. Commands share the fixture's home and temp folders,
 * so each step sees what the earlier ones stored.
 */
#include <sys/stat.h>

#include "core/textio/text_files.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// A deleted entry stays listed by `deleted` and can be restored through unrelated commands; only
// `library purge` drops it, after which restore exits 1 and names the entry.
TEST_F(CliTest, DeletedEntriesSurviveOtherCommandsUntilPurged) {
    RunOk({"template", "add", "模板库", "甲", "--text", "甲的内容"});
    RunOk({"template", "delete", "模板库", "甲"});
    // Any command in between, as the desktop program runs on: nothing may be purged.
    RunOk({"template", "list", "模板库"});
    RunOk({"library", "list", "element"});
    // The size column counts stored bytes: the four ideographs of 甲的内容 give 8 B, two bytes each,
    // where UTF-8 would give 12.
    EXPECT_EQ(RunOk({"template", "deleted", "--home", Home().string()}).out, "甲\t模板库\t8 B\n");
    EXPECT_EQ(RunOk({"template", "restore", "模板库", "甲"}).out, "恢复完毕！\n");
    // The library already holds an entry named 模板 before this test adds anything, so it lists
    // first and the restored 甲 comes after it.
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n甲\n");

    RunOk({"template", "delete", "模板库", "甲"});
    // Purge reports one record because only the second deletion is pending; the first was undone
    // by the restore.
    EXPECT_EQ(RunOk({"library", "purge"}).out, "清除了 1 条已删除的记录\n");
    EXPECT_EQ(RunOk({"template", "deleted", "模板库"}).out, "");
    // Run is used here because this call is expected to fail with exit code 1.
    CliOutcome gone = Run({"template", "restore", "模板库", "甲"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_EQ(gone.err, "找不到已删除的模板：甲\n");
}

// Delete, list, deleted and restore issued through RunProgram each exit 0, and the deleted entry
// is still there to list and restore afterwards; its one-byte text shows as 1 B.
TEST_F(CliTest, TheProgramLeavesDeletedEntriesForTheDesktopToRestore) {
    RunOk({"template", "add", "模板库", "乙", "--text", "x"});
    EXPECT_EQ(RunProgram({"template", "delete", "模板库", "乙"}).code, 0);
    EXPECT_EQ(RunProgram({"library", "list", "template"}).code, 0);
    CliOutcome listed = RunProgram({"template", "deleted"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "乙\t模板库\t1 B\n");
    EXPECT_EQ(RunProgram({"template", "restore", "模板库", "乙"}).code, 0);
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n乙\n");
}

// Import counts only the files it took in. The text file goes in, while the file of non-text bytes
// and the named pipe are each named in stderr, which makes the exit code 1 even though one file
// went through. The .doc file is not counted either.
TEST_F(CliTest, ImportReportsSkipsAndExitsOneWhenSomethingWasLeftOut) {
    const fs::path input = Temp() / "输入";
    fs::create_directories(input);
    WriteBytes(input / "好.txt", "好");
    WriteBytes(input / "坏.txt", std::string("\0\1\2", 3));
    // The FIFO carries a .txt name, so it passes the name filter and has to be turned away as a
    // non-regular file.
    ASSERT_EQ(mkfifo((input / "管道.txt").c_str(), 0600), 0);
    WriteBytes(input / "别的.doc", "x");
    CliOutcome run = Run({"library", "import", "element", "元素库", input.string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "导入了 1 个文件！\n");
    EXPECT_NE(run.err.find("坏.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("管道.txt"), std::string::npos) << run.err;
    // Only 好 is stored, so the rejected files left nothing behind in 元素库.
    EXPECT_EQ(RunOk({"element", "list", "元素库"}).out, "好\t0\n");
    // Nothing matching: refused with the filter named.
    CliOutcome none =
        Run({"library", "import", "template", "模板库", input.string(), "--match", "*.htm"});
    // With --match *.htm no file qualifies; the refusal exits 1 and quotes the filter back.
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "选择的文件夹没有找到文件，请检查过滤设置：*.htm\n");
}

// Paths mode stores one entry listing the matched files. The default mode with --name-on-top puts
// each file's name, wrapped in prefix and suffix, above its text. Export followed by re-import and
// a second export must then reproduce the same bytes.
TEST_F(CliTest, ImportModesAndExportRoundTrip) {
    const fs::path input = Temp() / "输入";
    fs::create_directories(input);
    WriteBytes(input / "一.txt", "第一");
    // Written as GB18030 rather than UTF-8, so the import meets a file in another encoding.
    WriteBytes(input / "二.htm", Utf8ToGb18030("第二"));
    RunOk({"library", "create", "element", "路径"});
    RunOk({"library", "import", "element", "路径", input.string(), "--match", "*.txt|*.htm",
           "--mode", "paths"});
    // In paths mode the single entry is named after the file count, 导入的2个文件, and its text joins
    // the full paths with CR LF, 一.txt first.
    std::string shown = RunOk({"element", "show", "路径", "导入的2个文件"}).out;
    EXPECT_NE(shown.find((input / "一.txt").string() + "\r\n" + (input / "二.htm").string()),
              std::string::npos)
        << shown;
    RunOk({"library", "create", "template", "甲"});
    RunOk({"library", "import", "template", "甲", input.string(), "--match", "*.txt|*.htm",
           "--name-on-top", "--prefix", "<h1>", "--suffix", "</h1>"});
    // The file name without its extension sits between --prefix and --suffix on the first line,
    // then CR LF, then the file's text; show adds the final newline, as it does for text stored
    // without one.
    EXPECT_EQ(RunOk({"template", "show", "甲", "一"}).out, "<h1>一</h1>\r\n第一\n");
    CliOutcome exported = RunOk(
        {"library", "export", "template", "甲", (Temp() / "出").string(), "--ext", "*.htm|*.txt"});
    // Export names every file with the first extension in --ext, so 一.txt comes back as 一.htm. The
    // newly created library 甲 holds only these two entries, giving a count of 2.
    EXPECT_EQ(exported.out, "导出了 2 个文件！\n");
    EXPECT_EQ(FileNames(Temp() / "出"), (std::vector<std::string>{"一.htm", "二.htm"}));
    RunOk({"library", "create", "template", "乙"});
    // The exported .htm files are re-imported into 乙 and exported again with a bare .htm. Each
    // pair of files must match byte for byte, which also shows that both --ext forms give the same
    // names.
    RunOk({"library", "import", "template", "乙", (Temp() / "出").string(), "--match", "*.htm"});
    RunOk({"library", "export", "template", "乙", (Temp() / "再").string(), "--ext", ".htm"});
    for (const char* name : {"一.htm", "二.htm"})
        EXPECT_EQ(ReadBytes(Temp() / "出" / name), ReadBytes(Temp() / "再" / name)) << name;
}

// Export turns entry names into file names and numbers a name that is already taken. a?b and q"r
// are added first and take a？b.txt and qr.txt, so the literal a？b and qr get a 1 appended, as the
// content of qr1.txt confirms. The count of 5 includes the library's existing 模板 entry.
TEST_F(CliTest, ExportWritesOneFilePerEntryAndCountsThem) {
    for (const char* name : {"a?b", "a？b", "q\"r", "qr"})
        RunOk({"template", "add", "模板库", name, "--text", name});
    CliOutcome exported =
        RunOk({"library", "export", "template", "模板库", (Temp() / "出").string()});
    EXPECT_EQ(exported.out, "导出了 5 个文件！\n");
    EXPECT_EQ(
        exported.err,
        "文件名已被占用，加了编号：a？b → a？b1.txt\n文件名已被占用，加了编号：qr → qr1.txt\n");
    EXPECT_EQ(FileNames(Temp() / "出"),
              (std::vector<std::string>{"a？b.txt", "a？b1.txt", "qr.txt", "qr1.txt", "模板.txt"}));
    EXPECT_EQ(ReadBytes(Temp() / "出" / "qr1.txt"), "qr");
}

// Both files import under the name ab, since a b.txt loses its space, so the second one clashes
// with the first. The default rule skips it and exits 1. Rename stores each clash under a numbered
// name. Replace swaps the stored entry for the imported one.
TEST_F(CliTest, ImportTakesAClashRuleAndListsEachClash) {
    const fs::path input = Temp() / "输入";
    fs::create_directories(input);
    WriteBytes(input / "a b.txt", "一");
    WriteBytes(input / "ab.txt", "二");
    const std::vector<std::string> import = {"library", "import", "template", "模板库",
                                             input.string()};
    CliOutcome skipped = Run(import);
    EXPECT_EQ(skipped.code, 1);
    EXPECT_EQ(skipped.out, "导入了 1 个文件！\n");
    // The skip message carries the clashing name and the full path of the file left out.
    EXPECT_EQ(skipped.err, "已有同名的模板“ab”：" + (input / "ab.txt").string() + "（跳过）\n");
    std::vector<std::string> renamed = import;
    renamed.insert(renamed.end(), {"--on-clash", "rename"});
    CliOutcome renaming = RunOk(renamed);
    EXPECT_EQ(renaming.out, "导入了 2 个文件！\n");
    // On this second run both files clash with the stored ab, so they are stored as ab1 and ab2,
    // and stderr reports each rename.
    EXPECT_NE(renaming.err.find("（改名为“ab2”）"), std::string::npos) << renaming.err;
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\nab\nab1\nab2\n");
    std::vector<std::string> replaced = import;
    replaced.insert(replaced.end(), {"--on-clash", "replace"});
    RunOk(replaced);
    // Replace removes the old ab and appends the new one at the end of the list. Both files map to
    // ab, so ab is replaced twice and ends with ab.txt's text 二.
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\nab1\nab2\nab\n");
    EXPECT_EQ(RunOk({"template", "show", "模板库", "ab"}).out, "二\n");
    // Each replaced ab goes to the deleted list instead of vanishing; each holds one ideograph,
    // hence 2 B twice.
    EXPECT_EQ(RunOk({"template", "deleted", "模板库"}).out, "ab\t模板库\t2 B\nab\t模板库\t2 B\n");
}

// Delete "k", add a new "k", restore the old one: refused, or restored under a new name.
TEST_F(CliTest, RestoreOntoALiveNameRefusesOrRenames) {
    // The same sequence runs for templates and for elements, with the library name and the message
    // word chosen per kind.
    for (const char* kind : {"template", "element"}) {
        const std::string library = std::string(kind) == "template" ? "模板库" : "元素库";
        const std::string word = std::string(kind) == "template" ? "模板" : "元素";
        std::vector<std::string> add = {kind, "add", library, "k", "--text", "旧"};
        // Elements also need --type text. It is appended after the text, so index 5 below is still
        // the text value.
        if (word == "元素") add.insert(add.end(), {"--type", "text"});
        RunOk(add);
        RunOk({kind, "delete", library, "k"});
        // add[5] is the value after --text, so the second add stores 新 under the same name k as
        // the deleted entry.
        add[5] = "新";
        RunOk(add);
        CliOutcome refused = Run({kind, "restore", library, "k"});
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err,
                  "“" + library + "”库中已有同名的" + word + "：k（加 --rename 改名恢复）\n");
        // With --rename the deleted k comes back as k (恢复), and the live k keeps its text, as the
        // two show calls check.
        EXPECT_EQ(RunOk({kind, "restore", library, "k", "--rename"}).out,
                  "恢复完毕！已改名为：k (恢复)\n");
        EXPECT_NE(RunOk({kind, "show", library, "k"}).out.find("新"), std::string::npos);
        EXPECT_NE(RunOk({kind, "show", library, "k (恢复)"}).out.find("旧"), std::string::npos);
    }
}

// Without --yes, batch processing only asks for confirmation and exits 1 without touching the
// text. --strip-html is not a template option, so it is a usage error. With --yes but no
// processing option the run exits 1. Prefix and suffix then wrap the stored text.
TEST_F(CliTest, ProcessingStoredTemplatesAsksFirstAndTakesOnlyItsOwnOptions) {
    RunOk({"template", "add", "模板库", "甲", "--text", "<p>正文</p>"});
    CliOutcome asked =
        Run({"library", "process", "template", "模板库", "--prefix", "[", "--suffix", "]"});
    EXPECT_EQ(asked.code, 1);
    EXPECT_NE(asked.err.find("确定要对当前选定的模板库下的模板执行批量套元素名等处理动作吗？"),
              std::string::npos);
    EXPECT_EQ(RunOk({"template", "show", "模板库", "甲"}).out, "<p>正文</p>\n");
    EXPECT_EQ(Run({"library", "process", "template", "--all", "--strip-html", "--yes"}).code, 2);
    CliOutcome nothing = Run({"library", "process", "template", "--all", "--yes"});
    EXPECT_EQ(nothing.code, 1);
    EXPECT_EQ(nothing.err, "请至少打勾一个同步处理的选项！\n");
    RunOk({"library", "process", "template", "--all", "--prefix", "[", "--suffix", "]", "--yes"});
    EXPECT_EQ(RunOk({"template", "show", "模板库", "甲"}).out, "[<p>正文</p>]\n");
}

TEST_F(CliTest, WrapPrintsUnlessInPlaceAndSkipsFilesItMustNotRewrite) {
    RunOk({"element", "add", "元素库", "北京", "--type", "text", "--text", "x"});
    const fs::path folder = Temp() / "文章";
    fs::create_directories(folder);
    const std::string bom = "\xEF\xBB\xBF";
    WriteBytes(folder / "a.txt", bom + "去北京");
    WriteBytes(folder / "b.txt", "caf\xE9 北京");
    WriteBytes(folder / "c.dat", "北京");
    CliOutcome printed = RunOk({"element", "wrap", (folder / "a.txt").string()});
    // Without --in-place, wrap prints the marked text without the leading BOM bytes and leaves the
    // file as it was.
    EXPECT_EQ(printed.out, "去【北京】\n");
    EXPECT_EQ(ReadBytes(folder / "a.txt"), bom + "去北京");
    CliOutcome rewritten =
        Run({"element", "wrap", "--elements", "元素库", "--dir", folder.string(), "--in-place"});
    // The exit code is 1 because b.txt was skipped: it holds a byte that is not valid UTF-8 next
    // to UTF-8 text, and stderr names it. Only a.txt counts as done, and c.dat stays unchanged
    // although it contains 北京.
    EXPECT_EQ(rewritten.code, 1);
    EXPECT_EQ(rewritten.out, "批量选套 1 篇文章完成！\n");
    EXPECT_NE(rewritten.err.find("b.txt"), std::string::npos) << rewritten.err;
    // The in-place rewrite keeps a.txt's leading BOM bytes.
    EXPECT_EQ(ReadBytes(folder / "a.txt"), bom + "去【北京】");
    EXPECT_EQ(ReadBytes(folder / "b.txt"), "caf\xE9 北京");
    EXPECT_EQ(ReadBytes(folder / "c.dat"), "北京");
}

// An older data folder is built with --home and taken over with import-older. Its .EDB file must
// be byte-for-byte the same afterwards, while its element becomes readable in the current home.
TEST_F(CliTest, OlderDataIsTakenOverWithoutChangingTheSource) {
    const fs::path older = Temp() / "旧";
    RunWords({"--home", older.string(), "library", "create", "element", "旧元素"});
    RunWords({"--home", older.string(), "element", "add", "旧元素", "甲", "--type", "text",
              "--text", "x"});
    RunWords({"--home", older.string(), "element", "delete", "旧元素", "甲"});
    // Snapshot of the source file, taken before the import so any write to it would show.
    const std::string before = ReadBytes(older / "程序数据" / "元素库" / "旧元素.EDB");
    CliOutcome run = RunOk({"library", "import-older", older.string()});
    EXPECT_NE(run.out.find("导入《墨枢工坊》的数据库完成，请重新启动软件！"), std::string::npos);
    EXPECT_EQ(ReadBytes(older / "程序数据" / "元素库" / "旧元素.EDB"), before);
    EXPECT_EQ(RunOk({"element", "list", "旧元素"}).out, "甲\t0\n");
    // After the import a template library named 模板库1 appears in the current home.
    EXPECT_NE(RunOk({"library", "list", "template"}).out.find("模板库1"), std::string::npos);
}

// Each line omits an argument or misuses an option and must exit 2. A failure prints the
// subcommand and the word count so the cases can be told apart.
TEST_F(CliTest, LibraryToolUsageErrors) {
    const std::vector<std::vector<std::string>> lines = {
        {"library", "import", "template", "模板库"},
        {"library", "import", "element", "元素库", "d", "--wrap", "all"},
        {"library", "import", "template", "模板库", "d", "--mode", "zip"},
        {"library", "import", "template", "模板库", "d", "--between", "2-4"},
        {"library", "export", "template", "模板库", "d", "--mode", "join"},
        {"library", "process", "element", "--all"},
        {"library", "purge", "template"},
        {"library", "list", "template", "--ext", ".txt"},
        {"template", "restore", "模板库"},
        {"element", "wrap"},
        {"element", "list", "元素库", "--in-place"},
        {"template", "deleted", "--text", "x"},
        {"library", "import", "template", "模板库", "d", "--on-clash", "keep"},
        {"library", "export", "template", "模板库", "d", "--on-clash", "skip"},
        {"template", "list", "模板库", "--rename"},
        {"element", "deleted", "--rename"},
    };
    for (const auto& line : lines) EXPECT_EQ(Run(line).code, 2) << line[1] << " " << line.size();
}

// Paths in reports are printed escaped (one line each) and failed writes name their file.
TEST_F(CliTest, ImportAndExportReportsNameThePath) {
    const fs::path input = Temp() / "输入";
    fs::create_directories(input);
    WriteBytes(input / "好.txt", "好");
    WriteBytes(input / "坏\n了.txt", std::string("\0\1\2", 3));
    CliOutcome run = Run({"library", "import", "element", "元素库", input.string()});
    EXPECT_EQ(run.code, 1);
    // The newline in the file name appears as the two characters \n, so the path stays on one
    // stderr line, followed by the reason separator.
    EXPECT_NE(run.err.find(input.string() + "/坏\\n了.txt："), std::string::npos) << run.err;

    const fs::path out = Temp() / "出";
    fs::create_directories(out / "模板.txt" / "占位");  // a folder where the file would go
    // Export cannot write 模板.txt because a folder occupies that path; it exits 1, and the message
    // names the full path before the reason in brackets.
    run = Run({"library", "export", "template", "模板库", out.string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("无法写入文件：" + out.string() + "/模板.txt（"), std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace proseloom
