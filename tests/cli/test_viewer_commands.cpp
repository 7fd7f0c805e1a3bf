/*
 * Runs the viewer and tree commands in-process against a folder named 文章 inside the test's
 * temporary folder. SetUp points XDG_DATA_HOME at Temp()/xdg so that deletions land in a trash
 * inside the test folder. TearDown restores the earlier value before the base fixture tears down.
 * Listing, showing and tree roots must not create Home(). Names with a line break or non-UTF-8
 * bytes print escaped and are accepted back in that escaped form.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/textio/text_files.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Every test gets its own desktop trash through XDG_DATA_HOME.
class ViewerCliTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        const char* old = getenv("XDG_DATA_HOME");
        // An unset variable and an empty one differ, so whether XDG_DATA_HOME was set is kept
        // apart from its value.
        m_oldDataHome = old ? old : "";
        m_hadDataHome = old != nullptr;
        setenv("XDG_DATA_HOME", (Temp() / "xdg").c_str(), 1);
        m_folder = Temp() / "文章";
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        if (m_hadDataHome) {
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        CliTest::TearDown();
    }
    std::string In(const std::string& name) const { return (m_folder / name).string(); }
    fs::path TrashFiles() const { return Temp() / "xdg" / "Trash" / "files"; }

    fs::path m_folder;
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
};

TEST_F(ViewerCliTest, ListsAndShowsWithoutMakingADataFolder) {
    for (const char* name : {"b.txt", "A.TXT", "c.htm", "无后缀"}) WriteBytes(In(name), "x");
    WriteBytes(In("gbk.txt"), Utf8ToGb18030("中文内容\r\n第二行"));
    const std::string folder = m_folder.string();
    // The name with no ASCII letters sorts last. --filter *.txt also takes "A.TXT", and --limit 2
    // keeps the first two names.
    EXPECT_EQ(RunOk({"viewer", "list", folder}).out, "A.TXT\nb.txt\nc.htm\ngbk.txt\n无后缀\n");
    EXPECT_EQ(RunOk({"viewer", "list", folder, "--filter", "*.txt"}).out,
              "A.TXT\nb.txt\ngbk.txt\n");
    EXPECT_EQ(RunOk({"viewer", "list", folder, "--limit", "2"}).out, "A.TXT\nb.txt\n");
    EXPECT_EQ(RunOk({"viewer", "list", folder, "--limit", "1"}).out.size(),
              RunOk({"viewer", "list", folder}).out.size());
    // show converts the GB18030 file to UTF-8 and keeps its CR LF.
    EXPECT_EQ(RunOk({"viewer", "show", In("gbk.txt")}).out, "中文内容\r\n第二行");
    EXPECT_FALSE(fs::exists(Home()));
}

TEST_F(ViewerCliTest, RenameRefusesToReplaceOrLeaveTheFolder) {
    WriteBytes(In("a.txt"), "A");
    WriteBytes(In("b.txt"), "B");
    // Renaming onto an existing name fails and leaves the target's bytes alone. A name with "../"
    // is refused, so nothing appears beside the folder.
    const CliOutcome taken = Run({"viewer", "rename", In("a.txt"), "b.txt"});
    EXPECT_EQ(taken.code, 1);
    EXPECT_NE(taken.err.find("更改文件名失败！"), std::string::npos) << taken.err;
    EXPECT_EQ(ReadBytes(In("b.txt")), "B");
    EXPECT_EQ(Run({"viewer", "rename", In("a.txt"), "../a.txt"}).code, 1);
    EXPECT_FALSE(fs::exists(Temp() / "a.txt"));
    RunOk({"viewer", "rename", In("a.txt"), "新名.txt"});
    EXPECT_EQ(ReadBytes(In("新名.txt")), "A");
}

TEST_F(ViewerCliTest, DeleteGoesToTheTrashAndCountsFailures) {
    WriteBytes(In("1.txt"), "one");
    WriteBytes(In("2.txt"), "two");
    fs::create_directory(In("folder"));
    // The missing file and the folder count as two failures, so the code is 1 while the one real
    // file still goes to the trash.
    const CliOutcome some = Run({"viewer", "delete", In("1.txt"), In("missing.txt"), In("folder")});
    EXPECT_EQ(some.code, 1);
    EXPECT_EQ(some.out, "移入回收站 1 个文件，失败 2 个\n");
    EXPECT_TRUE(fs::exists(In("folder")));
    EXPECT_EQ(ReadBytes(TrashFiles() / "1.txt"), "one");
    EXPECT_EQ(RunOk({"viewer", "delete", In("2.txt")}).out, "移入回收站 1 个文件\n");
    EXPECT_EQ(FileNames(m_folder), std::vector<std::string>{});
}

// A name with a line break used to print as two lines, one that is not UTF-8 with U+FFFD; both
// print escaped, and the escaped form is taken back.
TEST_F(ViewerCliTest, OddNamesPrintEscapedAndAreTakenBack) {
    WriteBytes(In("a\nb.txt"), "odd");
    WriteBytes(In("\xD6\xD0.txt"), Utf8ToGb18030("中"));
    WriteBytes(In("c.txt"), "c");
    const std::string folder = m_folder.string();
    // The line break prints as \n and the non-UTF-8 bytes as \xD6\xD0. With -0 or --null, names
    // print raw and each ends in a NUL: 8 + 6 + 7 = 21 bytes.
    EXPECT_EQ(RunOk({"viewer", "list", folder}).out, "a\\nb.txt\nc.txt\n\\xD6\\xD0.txt\n");
    EXPECT_EQ(RunOk({"viewer", "list", "-0", folder}).out,
              std::string("a\nb.txt\0c.txt\0\xD6\xD0.txt\0", 21));
    EXPECT_EQ(RunOk({"viewer", "list", "--null", folder}).out.size(), 21u);
    EXPECT_EQ(RunOk({"viewer", "show", In("a\\nb.txt")}).out, "odd");
    RunOk({"viewer", "rename", In("\\xD6\\xD0.txt"), "中.txt"});
    EXPECT_EQ(ReadBytes(In("中.txt")), Utf8ToGb18030("中"));
    EXPECT_EQ(RunOk({"viewer", "delete", In("a\\nb.txt")}).out, "移入回收站 1 个文件\n");

    // tree children prints each folder as name, a tab, then the full path, escaped in the same
    // way.
    fs::create_directories(m_folder / "sub\nfolder" / "x");
    EXPECT_EQ(RunOk({"tree", "children", folder}).out,
              "sub\\nfolder\t" + folder + "/sub\\nfolder\n");
    EXPECT_EQ(RunOk({"tree", "children", folder + "/sub\\nfolder"}).out,
              "x\t" + folder + "/sub\\nfolder/x\n");
}

// "不是文件" for a file that is not there left the user guessing; so did a read without a reason.
TEST_F(ViewerCliTest, FailuresSayWhatIsWrong) {
    fs::create_directory(In("folder"));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"viewer", "delete", In("missing.txt")}, "删除文件失败！文件不存在：" + In("missing.txt")},
        {{"viewer", "delete", In("folder")}, "删除文件失败！是文件夹，不是文件：" + In("folder")},
        {{"viewer", "show", In("missing.txt")},
         "无法读取文件：" + In("missing.txt") + "（文件不存在）"},
        {{"viewer", "show", In("folder")},
         "无法读取文件：" + In("folder") + "（该路径是一个文件夹）"},
    };
    for (const auto& c : cases) {
        // The whole message must match, followed by exactly one line break.
        const CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err, c.err + "\n");
    }
}

TEST_F(ViewerCliTest, UsageErrorsAndUnreadableFolders) {
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"viewer"}, 2},
        {{"viewer", "list"}, 2},
        {{"viewer", "list", "a", "b"}, 2},
        {{"viewer", "list", "a", "--limit", "x"}, 2},
        {{"viewer", "list", "a", "--limit", "-1"}, 2},
        {{"viewer", "show", "a", "--filter", "*"}, 2},
        {{"viewer", "show", "a", "-0"}, 2},
        {{"viewer", "frob"}, 2},
        {{"viewer", "rename", "a"}, 2},
        {{"viewer", "delete"}, 2},
        {{"viewer", "list", "/no/such/folder"}, 1},
        {{"viewer", "show", "/no/such/file"}, 1},
        {{"tree"}, 2},
        {{"tree", "roots", "x"}, 2},
        {{"tree", "children"}, 2},
        {{"tree", "children", "relative"}, 2},
        {{"tree", "children", "/no/such/folder"}, 1},
        {{"viewer", "--help"}, 0},
        {{"tree", "--help"}, 0},
    };
    // Usage errors give 2, missing paths give 1 and --help gives 0. Standard error must be empty
    // exactly when the code is 0.
    for (const auto& c : cases) {
        const CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args.back() << ": " << outcome.err;
        EXPECT_EQ(outcome.err.empty(), c.code == 0) << c.args.back();
    }
}

TEST_F(ViewerCliTest, TreeShowsRootsAndChildrenWithTheSavedMask) {
    // roots shows 我的电脑 with indented entries, the root as " (/)", a tab and "/", and 虚拟夹.
    const std::string roots = RunOk({"tree", "roots"}).out;
    EXPECT_NE(roots.find("\n我的电脑\n  "), std::string::npos) << roots;
    EXPECT_NE(roots.find(" (/)\t/\n"), std::string::npos) << roots;
    EXPECT_NE(roots.find("\n虚拟夹\n"), std::string::npos) << roots;
    EXPECT_FALSE(fs::exists(Home()));

    fs::create_directories(Home());
    // Once Home() exists, 虚拟夹 lists it as 本程序所在目录, and reading it writes no 目录树.ini.
    EXPECT_EQ(RunOk({"tree", "children", "虚拟夹"}).out,
              "本程序所在目录\t" + Home().string() + "\n");
    EXPECT_FALSE(fs::exists(Home() / "目录树.ini"));

    for (const char* name : {"b", ".hidden", "a/inner"}) fs::create_directories(m_folder / name);
    const std::string folder = m_folder.string();
    // Without 目录树.ini, .hidden is listed and a trailing "/" is accepted. The GB18030 ini that sets
    // 隐藏文件夹=真 then hides it.
    EXPECT_EQ(RunOk({"tree", "children", folder + "/"}).out,
              ".hidden\t" + folder + "/.hidden\na\t" + folder + "/a\nb\t" + folder + "/b\n");
    WriteBytes(Home() / "目录树.ini", Utf8ToGb18030("[不显示节点]\r\n隐藏文件夹=真\r\n"));
    EXPECT_EQ(RunOk({"tree", "children", folder}).out,
              "a\t" + folder + "/a\nb\t" + folder + "/b\n");
}

}  // namespace
}  // namespace proseloom
