/*
 * Tests that the CLI guards libraries and their files. Names that would collide with library file
 * suffixes, break saved lists or hold control characters are refused. A library another process
 * has open or holds cannot be renamed or deleted. Other tests make the settings save fail by
 * putting a folder where its temporary file would go, or damage and replace library files on disk.
 * They check that each failure is reported with its cause while the other libraries keep working.
 * SQLite and LibraryStore are used directly to hold a library from outside the command under test.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>

#include "core/library/library_store.h"
#include "core/settings/data_folder.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST_F(CliTest, NamesThatWouldBreakFilesOrListsAreRefused) {
    std::filesystem::create_directories(Home());
    struct Case {
        std::vector<std::string> args;
        std::string errPart;
    };
    const Case cases[] = {
        {{"library", "create", "template", "a.EDB"}, "“.EDB”结尾"},
        {{"library", "create", "element", "模板库.edb-journal"}, "结尾"},
        {{"library", "create", "element", "a-wal"}, "“-wal”结尾"},
        {{"library", "rename", "template", "模板库", "x.EDT"}, "“.EDT”结尾"},
        {{"library", "create", "element", "a\nb"}, "控制字符：a\\nb"},
        {{"library", "create", "element", "a\tb"}, "控制字符：a\\tb"},
        {{"library", "create", "element", "a┊*┊b"}, "┊*┊"},
        {{"library", "create", "element", std::string(251, 'n')}, "库名太长"},
        {{"library", "create", "element", "\xff\xfe"}, "UTF-8"},
        {{"template", "add", "模板库", "a\nb", "--text", "x"}, "模板名不能含有换行"},
        {{"element", "add", "元素库", "a\x01", "--type", "text", "--text", "x"},
         "控制字符：a\\u0001"},
        {{"element", "add", "元素库", "【a】", "--type", "text", "--text", "x"}, "“【”或“】”"},
        {{"element", "add", "元素库", "a】", "--type", "text", "--text", "x"}, "“【”或“】”"},
        {{"element", "add", "元素库", "a┊*┊b", "--type", "text", "--text", "x"},
         "元素名不能含有“┊*┊”"},
    };
    for (const Case& c : cases) {
        CliOutcome outcome = Run(c.args);
        EXPECT_EQ(outcome.code, 2) << c.args[2];
        EXPECT_NE(outcome.err.find(c.errPart), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;  // one line
    }
    // None of the refused commands changed any library or list.
    EXPECT_EQ(RunOk({"library", "list", "template"}).out, "模板库\n");
    EXPECT_EQ(RunOk({"library", "list", "element"}).out, "元素库\n");
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n");
    EXPECT_EQ(RunOk({"element", "list", "元素库"}).out, "");
    // The 【 and 】 refusal applies to element names: a template named 【可以】 is accepted.
    RunOk({"template", "add", "模板库", "【可以】", "--text", "x"});
}

TEST_F(CliTest, DeletingABusyLibraryIsRefused) {
    RunOk({"library", "create", "element", "乙库"});
    fs::path file = Home() / "程序数据/元素库/乙库.EDB";
    sqlite3* writer = nullptr;
    // A second SQLite connection opens the library file directly, beside the command under test.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock, and the UPDATE leaves that transaction open, so the
    // delete command meets a busy database.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE records SET deleted = 0;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    CliOutcome outcome = Run({"library", "delete", "element", "乙库"});
    // The commit comes only after Run returns, so the lock was held for the whole delete attempt.
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.err.find("正被其他程序使用"), std::string::npos) << outcome.err;
    // The refused delete leaves both the file and the list entry in place.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(RunOk({"library", "list", "element"}).out, "元素库\n乙库\n");
}

TEST_F(CliTest, AFailedSaveOfTheOrderIsReported) {
    RunOk({"library", "create", "element", "乙库"});
    RunOk({"library", "create", "element", "丙库"});
    // The settings file is replaced through a temporary file beside it; a folder in its place
    // makes every save fail, whoever runs the test.
    fs::path blocker = SettingsFilePath(Home().string()) + ".tmp" + std::to_string(::getpid());
    // A non-empty folder at that path keeps the temporary file from being written.
    fs::create_directories(blocker / "x");
    const std::vector<std::string> commands[] = {
        {"library", "rename", "element", "乙库", "丁库"},
        {"library", "delete", "element", "丙库"},
        {"library", "create", "element", "戊库"},
    };
    for (const auto& args : commands) {
        CliOutcome outcome = Run(args);
        EXPECT_EQ(outcome.code, 1) << args[1];
        EXPECT_NE(outcome.err.find("无法保存库的顺序"), std::string::npos) << outcome.err;
    }
    fs::remove_all(blocker);
    // With the blocker gone, 丙库 is absent from the list: the delete itself happened even though
    // saving the order failed.
    EXPECT_EQ(RunOk({"library", "list", "element"}).out.find("丙库"), std::string::npos);
}

TEST_F(CliTest, AFailedSaveOfTheFirstRunOrderIsReported) {
    // A settings file without libraries yet: the first run makes them and must save their order.
    fs::create_directories(Home());
    // A settings file holding only the section header has no library order, so listing triggers
    // the first-run creation and its save.
    std::ofstream(SettingsFilePath(Home().string())) << "[核心面板]\r\n";
    fs::path blocker = SettingsFilePath(Home().string()) + ".tmp" + std::to_string(::getpid());
    fs::create_directories(blocker / "x");
    CliOutcome outcome = Run({"library", "list", "element"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.err.find("库的顺序"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace proseloom

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// A folder or a link loop named like a library file fails for that library alone.
TEST_F(CliTest, ALibraryThatIsNoFileFailsAloneAndTheOthersGoOn) {
    RunOk({"library", "create", "element", "甲库"});
    const fs::path store = Home() / "程序数据/元素库";
    // The default element library's file is replaced by a folder, 环.EDB becomes a symlink to
    // itself, and 甲库's file is removed.
    fs::remove(store / "元素库.EDB");
    fs::create_directories(store / "元素库.EDB");
    fs::create_symlink(store / "环.EDB", store / "环.EDB");
    fs::remove(store / "甲库.EDB");
    // The template side and creating a new element library still work despite the broken element
    // files.
    EXPECT_EQ(RunOk({"template", "list", "模板库"}).out, "模板\n");
    RunOk({"library", "create", "element", "乙库"});
    // Both the folder and the link loop fail with code 1 and are named as not a library file, with
    // their full path.
    for (const char* name : {"元素库", "环"}) {
        const CliOutcome outcome = Run({"element", "list", name});
        EXPECT_EQ(outcome.code, 1);
        const fs::path file = store / (std::string(name) + ".EDB");
        EXPECT_NE(outcome.err.find("不是库文件：" + file.string()), std::string::npos)
            << outcome.err;
    }
    // The library created after the damage opens and lists normally, empty.
    EXPECT_EQ(RunOk({"element", "list", "乙库"}).out, "");
}

// What cannot be read is named with its path and reason, never listed as "0 B".
TEST_F(CliTest, TheDeletedListSaysWhatItCouldNotRead) {
    const fs::path big = Temp() / "大.txt";
    // 1048577 bytes is one byte over 1 MiB; the assertion below expects the text to end up in the
    // overflow file 元素库/1.txt.
    WriteBytes(big, std::string(1048577, 'x'));
    RunOk({"element", "add", "元素库", "大", "--type", "text", "--file", big.string()});
    RunOk({"element", "delete", "元素库", "大"});
    const fs::path store = Home() / "程序数据/元素库";
    const fs::path overflow = store / "元素库/1.txt";
    ASSERT_TRUE(fs::exists(overflow));
    // With the overflow file gone, the deleted element's content cannot be read.
    fs::remove(overflow);
    RunOk({"library", "create", "element", "坏库"});
    // 8192 bytes of z are not an SQLite database, so 坏库 cannot be opened.
    WriteBytes(store / "坏库.EDB", std::string(8192, 'z'));
    const CliOutcome outcome = Run({"element", "deleted"});
    EXPECT_EQ(outcome.code, 1);
    // The row for 大 is still printed, with ? in its size column, and both failures appear on
    // stderr with exit code 1.
    EXPECT_EQ(outcome.out, "大\t元素库\t?\n");
    EXPECT_NE(outcome.err.find("无法读取溢出文件：" + overflow.string()), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("无法打开库：坏库（" + (store / "坏库.EDB").string() + "）(错误码:"),
              std::string::npos)
        << outcome.err;
}

// While a run (an import in another program) holds a library, rename and delete refuse.
TEST_F(CliTest, ALibraryHeldByARunIsNeitherRenamedNorDeleted) {
    RunOk({"library", "create", "element", "乙库"});
    LibraryStore other;
    // A second LibraryStore over the same folder holds 乙库 through a LibraryUse for the length of
    // the inner block.
    ASSERT_TRUE(other.Open(Home() / "程序数据/元素库"));
    other.SetPurgeOnClose(false);
    {
        const LibraryUse use = other.UseLibrary("乙库");
        ASSERT_TRUE(use.Held());
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"library", "rename", "element", "乙库", "丙库"},
              std::vector<std::string>{"library", "delete", "element", "乙库"}}) {
            const CliOutcome outcome = Run(args);
            EXPECT_EQ(outcome.code, 1) << args[1];
            EXPECT_NE(outcome.err.find("库正在使用中"), std::string::npos) << outcome.err;
        }
    }
    // Once the use leaves scope the hold ends: the library is unchanged, and the rename now
    // succeeds.
    EXPECT_EQ(RunOk({"library", "list", "element"}).out, "元素库\n乙库\n");
    RunOk({"library", "rename", "element", "乙库", "丙库"});
}

}  // namespace
}  // namespace proseloom
