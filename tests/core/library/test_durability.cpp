/*
 * Checks that every write LibraryStore has reported as finished survives a SIGKILL. A forked child
 * writes records in a loop and sends each finished number down a pipe. The parent collects at
 * least 60 numbers, kills the child and drains what is still in the pipe. It then reopens the
 * store, runs SQLite's integrity check on the data file and looks up every reported name. The
 * child leaves only through _exit or the kill, never returning into the test runner.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "core/library/library_store.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

// Writes records until killed; after each write returns, its number goes down the pipe.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& folder, int pipeOut) {
    LibraryStore store;
    // Exit codes 2, 3 and 4 mark where the child gave up. The parent reports them if the child
    // stops without being killed.
    if (!store.Open(folder) || !store.SelectLibrary("甲")) _exit(2);
    const std::string bigText(kOverflowLimit + 10, 'z');
    for (int i = 1;; ++i) {
        // Every fifth record goes through an overflow file, the rest through single-field writes.
        const bool big = i % 5 == 0;
        const bool ok =
            big ? store.AddElementRecord({"元素" + std::to_string(i), bigText, 0, ""})
                : store.AddBlankRecord() && store.WriteTextField(1, "元素" + std::to_string(i));
        if (!ok) _exit(3);
        // The number is sent only after the write has returned.
        if (write(pipeOut, &i, sizeof i) != sizeof i) _exit(4);
    }
}

TEST(Durability, EveryReturnedWriteSurvivesAKill) {
    testing::TempFolder tmp;
    const auto folder = tmp.Store("元素库");
    {
        LibraryStore store;
        ASSERT_TRUE(store.Open(folder));
        ASSERT_TRUE(store.CreateLibrary("甲", kElementSchema));
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        WriteUntilKilled(folder, fds[1]);
    }
    // With the parent's write end closed, read returns 0 once the child is gone, which ends the
    // drain loop.
    close(fds[1]);
    std::set<int> returned;
    int number = 0;
    // The loop also stops early if the child exits. The WIFSIGNALED check below then reports that.
    while (returned.size() < 60 && read(fds[0], &number, sizeof number) == sizeof number) {
        returned.insert(number);
    }
    kill(child, SIGKILL);
    while (read(fds[0], &number, sizeof number) == sizeof number) returned.insert(number);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with " << WEXITSTATUS(status);
    ASSERT_GE(returned.size(), 60u);

    LibraryStore store;
    ASSERT_TRUE(store.Open(folder));
    ASSERT_TRUE(store.SelectLibrary("甲")) << store.LastErrorText();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(store.DataFilePath("甲").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
    // Unnamed blank records can add to the count, so it is compared with at least, not equal.
    ASSERT_GE(store.RecordCount(), static_cast<int>(returned.size()));
    for (int i : returned) {
        // A blank record whose name write had not returned may sit before any returned one, so
        // look records up by name.
        EXPECT_TRUE(store.NameExists("元素" + std::to_string(i), false)) << i;
    }
    // Each record has empty content (the single-field path) or the full overflow text; any other
    // size means a torn overflow write.
    for (int n = 1; n <= store.RecordCount(); ++n) {
        const auto record = store.ReadElementRecord(n);
        ASSERT_TRUE(record) << n << store.LastErrorText();
        if (!record->content.empty()) {
            EXPECT_EQ(record->content.size(), kOverflowLimit + 10) << n;
        }
    }
}

}  // namespace
}  // namespace proseloom
