// The store under what other programs, crashes and users leave in its folder: concurrent purge
// and restore, leftover journals and temporary files, links and entries that are no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/library/library_export.h"
#include "core/library/library_import.h"
#include "core/library/library_store.h"
#include "core/textio/files.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kBig(kOverflowLimit + 1, 'x');

class LibraryStoreHazardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (LibraryStore* each : {&store, &other}) {
            ASSERT_TRUE(each->Open(tmp.Store("元素库")));
            each->SetPurgeOnClose(false);
        }
    }

    // Library "甲" with "小" and the overflowing "大" (record 2); "大" marked deleted.
    void MakeDeletedBigElement(LibraryStore& in, std::string_view library = "甲") {
        ASSERT_TRUE(in.CreateLibrary(library, kElementSchema)) << in.LastErrorText();
        ASSERT_TRUE(in.SelectLibrary(library));
        ASSERT_TRUE(in.AddElementRecords({{"小", "内容", 0, ""}, {"大", kBig, 0, ""}}));
        ASSERT_TRUE(in.GoToRecord(2));
        ASSERT_TRUE(in.MarkDeleted());
    }

    TempFolder tmp;
    LibraryStore store;  // one program
    LibraryStore other;  // another program on the same data folder
};

// The purge decides what is marked inside its transaction: a restore made by another program
// after the purge loaded the library keeps its record, its text and an honest count.
TEST_F(LibraryStoreHazardsTest, PurgeLeavesWhatAnotherProgramRestoredMeanwhile) {
    MakeDeletedBigElement(store);
    const fs::path overflow = store.OverflowFilePath(store.Bookmark());
    ASSERT_TRUE(other.SelectLibrary("甲"));  // loaded while "大" was marked
    ASSERT_TRUE(store.Undelete());
    int removed = -1;
    ASSERT_TRUE(other.PurgeLibrary("甲", &removed)) << other.LastErrorText();
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(fs::exists(overflow));
    ASSERT_TRUE(other.SelectLibrary("甲"));
    EXPECT_EQ(other.RecordCount(), 2);
    EXPECT_EQ(other.ReadElementRecord(2)->content, kBig);
}

// A restore whose record another program purged meanwhile fails instead of reporting success.
TEST_F(LibraryStoreHazardsTest, RestoreOfARecordPurgedMeanwhileFails) {
    MakeDeletedBigElement(store);
    const std::int64_t bookmark = store.Bookmark();
    ASSERT_TRUE(other.SelectLibrary("甲"));
    int removed = -1;
    ASSERT_TRUE(store.PurgeLibrary("甲", &removed));
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(other.UndeleteBookmarks({bookmark}));
    EXPECT_EQ(other.LastErrorCode(), SQLITE_NOTFOUND);
    EXPECT_NE(other.LastErrorText().find("记录已不存在"), std::string::npos);
    ASSERT_TRUE(other.GoToBookmark(bookmark));
    EXPECT_FALSE(other.Undelete());
}

// Two programs purging and restoring at the same time, many rounds: every restore that reports
// success keeps its record and text, and the purges count exactly what they removed.
TEST_F(LibraryStoreHazardsTest, ConcurrentPurgesAndRestoresAgree) {
    ASSERT_TRUE(store.CreateLibrary("甲", kElementSchema));
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(store.SelectLibrary("甲"));
        ASSERT_TRUE(store.AddElementRecord({"大", kBig, 0, ""}));
        const std::int64_t bookmark = store.Bookmark();
        ASSERT_TRUE(store.MarkDeleted());
        ASSERT_TRUE(other.SelectLibrary("甲"));
        int removed = -1;
        bool purged = false;
        std::thread purge([&] { purged = other.PurgeLibrary("甲", &removed); });
        const bool restored = store.UndeleteBookmarks({bookmark});
        purge.join();
        ASSERT_TRUE(purged) << other.LastErrorText();
        store.CloseAll();
        ASSERT_TRUE(store.Open(tmp.Store("元素库")));
        ASSERT_TRUE(store.SelectLibrary("甲"));
        const bool present = store.GoToBookmark(bookmark);
        EXPECT_EQ(removed, present ? 0 : 1) << round;
        EXPECT_EQ(restored, present) << round;
        if (present) {
            EXPECT_EQ(store.ReadTextField(2, 0, true), kBig) << round << store.LastErrorText();
            ASSERT_TRUE(store.MarkDeleted());
            ASSERT_TRUE(store.PurgeLibrary("甲"));
        }
    }
}

TEST_F(LibraryStoreHazardsTest, LeftoverJournalsOfATargetNameAreRefusedAndNamed) {
    MakeDeletedBigElement(store, "甲");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path leftover = store.DataFilePath("乙").string() + suffix;
        WriteBytes(leftover, "stale");
        EXPECT_FALSE(store.CreateLibrary("乙", kElementSchema)) << suffix;
        EXPECT_NE(store.LastErrorText().find(leftover.string()), std::string::npos)
            << store.LastErrorText();
        EXPECT_FALSE(store.RenameLibrary("甲", "乙")) << suffix;
        EXPECT_NE(store.LastErrorText().find(leftover.string()), std::string::npos);
        EXPECT_FALSE(store.LibraryExists("乙"));
        fs::remove(leftover);
    }
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.RecordCount(), 2);
    EXPECT_TRUE(store.RenameLibrary("甲", "乙")) << store.LastErrorText();
}

// An overflow folder moved to another disk and linked back travels with its library, and a
// purge never deletes through such a link.
TEST_F(LibraryStoreHazardsTest, AnOverflowFolderThatIsALinkFollowsRenamesAndIsNeverPurged) {
    MakeDeletedBigElement(store);
    ASSERT_TRUE(store.Undelete());
    const std::int64_t bookmark = store.Bookmark();
    store.CloseAll();
    const fs::path moved = tmp.Path() / "其他磁盘" / "甲";
    fs::create_directories(moved.parent_path());
    fs::rename(store.LibraryFolderPath("甲"), moved);
    fs::create_directory_symlink(moved, store.LibraryFolderPath("甲"));

    ASSERT_TRUE(store.RenameLibrary("甲", "乙")) << store.LastErrorText();
    EXPECT_FALSE(fs::exists(fs::symlink_status(store.LibraryFolderPath("甲"))));
    ASSERT_TRUE(store.SelectLibrary("乙"));
    EXPECT_EQ(store.ReadTextField(2, 2, true), kBig) << store.LastErrorText();

    ASSERT_TRUE(store.GoToRecord(2));
    ASSERT_TRUE(store.MarkDeleted());
    int removed = 0;
    ASSERT_TRUE(store.PurgeLibrary("乙", &removed));
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(fs::exists(moved / (std::to_string(bookmark) + ".txt")));
}

// A folder or a link loop at a library's name fails alone as "不是库文件", and neither stops the
// listing of the others nor makes the first-run library be created over it.
TEST_F(LibraryStoreHazardsTest, AnEntryThatIsNoFileFailsAloneAsNotALibrary) {
    MakeDeletedBigElement(store, "好");
    fs::create_directories(store.DataFilePath(kFirstElementLibrary));
    fs::create_symlink(store.DataFilePath("环"), store.DataFilePath("环"));
    fs::create_symlink(store.DataFilePath("环"), store.DataFilePath("0环"));  // listed first
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    EXPECT_EQ(store.ListLibraries(false), std::vector<std::string>{"好"});
    for (const std::string& name : {std::string(kFirstElementLibrary), std::string("环")}) {
        EXPECT_TRUE(store.LibraryExists(name));
        EXPECT_FALSE(store.SelectLibrary(name));
        EXPECT_NE(store.LastErrorText().find("不是库文件：" + store.DataFilePath(name).string()),
                  std::string::npos)
            << store.LastErrorText();
        EXPECT_FALSE(store.CreateLibrary(name, kElementSchema));
    }
    ASSERT_TRUE(store.SelectLibrary("好"));
    EXPECT_EQ(store.RecordCount(), 2);

    fs::remove(store.DataFilePath("好"));
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    EXPECT_TRUE(EnsureFirstElementLibrary(store)) << store.LastErrorText();
    EXPECT_TRUE(fs::is_directory(store.DataFilePath(kFirstElementLibrary)));
}

long EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// What a killed import or purge left beside the records goes at the next open; files of records
// and the temporary files of running programs stay.
TEST_F(LibraryStoreHazardsTest, TheNextOpenRemovesLeftoversOfKilledWriters) {
    MakeDeletedBigElement(store);
    const fs::path folder = store.LibraryFolderPath("甲");
    const fs::path kept = store.OverflowFilePath(store.Bookmark());
    const fs::path orphan = folder / "999.txt";
    const fs::path deadTemp = folder / ("999.txt.tmp" + std::to_string(EndedProcessId()));
    const fs::path liveTemp = folder / ("998.txt.tmp" + std::to_string(::getpid()));
    const fs::path foreign = folder / "说明.txt";
    for (const fs::path& file : {orphan, deadTemp, liveTemp, foreign}) WriteBytes(file, "x");
    store.CloseAll();
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_FALSE(fs::exists(orphan));
    EXPECT_FALSE(fs::exists(deadTemp));
    EXPECT_TRUE(fs::exists(liveTemp));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_EQ(store.ReadTextField(2, 2, true), kBig);
}

// A damaged library file keeps every file of its folder.
TEST_F(LibraryStoreHazardsTest, LeftoversOfADamagedLibraryStay) {
    MakeDeletedBigElement(store);
    const fs::path orphan = store.LibraryFolderPath("甲") / "999.txt";
    WriteBytes(orphan, "x");
    store.CloseAll();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.DataFilePath("甲").c_str(), &db), SQLITE_OK);
        // Breaks the name index: the file opens, but fails its integrity check.
        sqlite3_exec(db,
                     "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = 2 "
                     "WHERE name = 'records_name'",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(store.Open(tmp.Store("元素库")));
    store.SelectLibrary("甲");
    EXPECT_TRUE(fs::exists(orphan));
}

// Creating libraries while another program reads each new library file as soon as it appears:
// the create waits for the reader instead of failing.
TEST_F(LibraryStoreHazardsTest, CreatesWaitForConcurrentReaders) {
    for (int i = 0; i < 10; ++i) {
        const std::string name = "库" + std::to_string(i);
        const fs::path file = store.DataFilePath(name);
        std::thread reader([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!fs::exists(file) && std::chrono::steady_clock::now() < end) {
            }
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr,
                             nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            }
            sqlite3_close(db);
        });
        const bool made = store.CreateLibrary(name, kElementSchema);
        reader.join();
        EXPECT_TRUE(made) << store.LastErrorText();
        EXPECT_EQ(store.LastErrorText().find("没有错误"), std::string::npos);
    }
}

// A create that fails on a full disk says why and where, and leaves nothing behind.
TEST_F(LibraryStoreHazardsTest, ACreateThatRunsOutOfRoomGivesTheSystemsReasonAndPath) {
    const fs::path report = tmp.Path() / "report.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{6000, 6000};  // room for the first pages only
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool made = store.CreateLibrary("满", kElementSchema);
        const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
        WriteBytes(report, store.LastErrorText());
        ::_exit(made ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = ReadWholeFile(report.string()).ValueOr("");
    EXPECT_NE(text.find(store.DataFilePath("满").string()), std::string::npos) << text;
    EXPECT_NE(text.find("(错误码:10) 读写库文件时出错："), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(store.DataFilePath("满")));
    EXPECT_FALSE(fs::exists(store.DataFilePath("满").string() + "-journal"));
}

// A data folder moved away under an open library is reported as moved, with the path, not as a
// read-only file.
TEST_F(LibraryStoreHazardsTest, ALibraryMovedAwayWhileOpenIsReportedAsMoved) {
    MakeDeletedBigElement(store);
    const fs::path file = store.DataFilePath("甲");
    fs::rename(tmp.Store("元素库"), tmp.Path() / "移走了");
    EXPECT_FALSE(store.AddElementRecord({"新", "内容", 0, ""}));
    EXPECT_NE(store.LastErrorText().find("库文件已被移走或删除：" + file.string()),
              std::string::npos)
        << store.LastErrorText();
}

// A run (import, export, restore) holds its library: renames and deletes say it is in use.
TEST_F(LibraryStoreHazardsTest, ALibraryInUseIsNeitherRenamedNorDeleted) {
    MakeDeletedBigElement(store);
    {
        const LibraryUse use = other.UseLibrary("甲");
        ASSERT_TRUE(use.Held()) << other.LastErrorText();
        const LibraryUse second = other.UseLibrary("甲");  // runs may share it
        EXPECT_TRUE(second.Held());
        EXPECT_TRUE(other.UseLibrary("无此库").Held());
        EXPECT_FALSE(fs::exists(other.LibraryFolderPath("无此库")));
        EXPECT_FALSE(store.RenameLibrary("甲", "乙"));
        EXPECT_EQ(store.LastErrorCode(), SQLITE_BUSY);
        EXPECT_NE(store.LastErrorText().find("库正在使用中"), std::string::npos);
        EXPECT_FALSE(store.DeleteLibrary("甲"));
        EXPECT_NE(store.LastErrorText().find("库正在使用中"), std::string::npos);
        EXPECT_TRUE(fs::exists(store.DataFilePath("甲")));
    }
    EXPECT_TRUE(store.RenameLibrary("甲", "乙")) << store.LastErrorText();
}

// An import and an export hold their library for the whole run: a rename or delete by another
// program meanwhile is refused, and the run finishes into the library it started with.
TEST_F(LibraryStoreHazardsTest, ImportAndExportHoldTheirLibraryForTheWholeRun) {
    MakeDeletedBigElement(store);
    const fs::path input = tmp.Path() / "输入";
    fs::create_directories(input);
    for (const char* name : {"一.txt", "二.txt"}) WriteBytes(input / name, "文字");
    std::vector<std::string> refusals;
    auto tryToMove = [&](int done, int) {
        if (done != 1) return;
        if (!other.RenameLibrary("甲", "乙")) refusals.push_back(other.LastErrorText());
        if (!other.DeleteLibrary("甲")) refusals.push_back(other.LastErrorText());
    };
    ImportOptions options;
    options.kind = LibraryKind::Element;
    options.batchSize = 1;
    const auto imported = ImportFolder(store, "甲", input.string(), options, tryToMove);
    ASSERT_TRUE(imported) << imported.Message();
    EXPECT_EQ(imported->imported, 2);
    const auto exported =
        ExportLibrary(store, "甲", (tmp.Path() / "输出").string(), ".txt", tryToMove);
    ASSERT_TRUE(exported) << exported.Message();
    ASSERT_FALSE(refusals.empty());
    for (const std::string& refusal : refusals)
        EXPECT_NE(refusal.find("库正在使用中"), std::string::npos) << refusal;
    ASSERT_TRUE(store.SelectLibrary("甲"));
    EXPECT_EQ(store.RecordCount(), 4);
}

}  // namespace
}  // namespace proseloom
