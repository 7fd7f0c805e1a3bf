/*
 * Checks the home trash that MakeHomeTrash builds, where each call moves a path into the trash's
 * files folder, writes a matching .trashinfo record under info and reports a TrashOutcome verdict.
 * The tests cover repeated names, folders, names made of raw bytes, missing paths, a trash
 * location that cannot be created, and a file on another file system, which goes to that file
 * system's own trash instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/textio/text_files.h"
#include "core/viewer/home_trash.h"
#include "support_viewer.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST(HomeTrash, MovesWithAnInfoFileAndNeverOverwrites) {
    testing::TempFolder dir;
    const fs::path trashFolder = dir.Path() / "new" / "data" / "Trash";
    // None of these trash folders exists yet, and the moves below still succeed.
    const ArticleTrash trash = MakeHomeTrash(trashFolder.string());
    fs::create_directory(dir.Path() / "文章 夹");
    // The same name is trashed three times. Each move must succeed and remove the original before
    // the next write creates it again.
    for (const char* content : {"first", "second", "third"}) {
        const fs::path file = dir.Path() / "文章 夹" / "a.txt";
        testing::WriteBytes(file, content);
        const TrashOutcome outcome = trash(file.string());
        ASSERT_EQ(outcome.verdict, TrashVerdict::Moved) << outcome.message;
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(testing::FileBytes(trashFolder / "files" / "a.txt"), "first");
    // A clash is settled by putting a space and a counter before the extension. The second a.txt
    // becomes 'a 2.txt' and the third 'a 3.txt', and the first copy is never overwritten.
    EXPECT_EQ(testing::FileBytes(trashFolder / "files" / "a 2.txt"), "second");
    EXPECT_EQ(testing::FileBytes(trashFolder / "files" / "a 3.txt"), "third");
    // The info record is named after the stored name plus .trashinfo, so it follows the renamed 'a
    // 2.txt'.
    const std::string info = testing::FileBytes(trashFolder / "info" / "a 2.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // Path holds the full original path in percent-encoded form, with the folder's space written
    // as %20 and its non-ASCII characters as escaped bytes.
    EXPECT_NE(info.find("/%E6%96%87%E7%AB%A0%20%E5%A4%B9/a.txt\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);
}

TEST(HomeTrash, TakesFoldersAndRawNamesAndRefusesWhatIsMissing) {
    testing::TempFolder dir;
    const ArticleTrash trash = MakeHomeTrash((dir.Path() / "Trash").string());
    fs::create_directories(dir.Path() / "sub" / "deep");
    // A trailing slash on a folder path still moves the whole folder together with its subfolder.
    EXPECT_EQ(trash(dir.File("sub") + "/").verdict, TrashVerdict::Moved);
    EXPECT_TRUE(fs::exists(dir.Path() / "Trash" / "files" / "sub" / "deep"));
    // A name made of raw bytes that are not UTF-8 is stored under exactly the same bytes.
    const std::string gbk = "\xCE\xC4\xD5\xC2.txt";
    testing::WriteBytes(dir.Path() / gbk, "x");
    EXPECT_EQ(trash((dir.Path() / gbk).string()).verdict, TrashVerdict::Moved);
    EXPECT_EQ(testing::FileBytes(dir.Path() / "Trash" / "files" / gbk), "x");
    // A missing path and the root both fail, and no info record with an empty name is left behind.
    EXPECT_EQ(trash(dir.File("missing")).verdict, TrashVerdict::Failed);
    EXPECT_EQ(trash("/").verdict, TrashVerdict::Failed);
    EXPECT_FALSE(fs::exists(dir.Path() / "Trash" / "info" / ".trashinfo"));
    // An empty trash path gives NoTrash rather than Failed.
    EXPECT_EQ(MakeHomeTrash("")(dir.File("x")).verdict, TrashVerdict::NoTrash);
    // A trash that cannot be made (its place is a file) takes nothing and leaves the file.
    testing::WriteBytes(dir.Path() / "plain", "p");
    testing::WriteBytes(dir.Path() / "kept.txt", "k");
    // The requested trash path runs through the regular file 'plain'.
    EXPECT_EQ(MakeHomeTrash(dir.File("plain") + "/Trash")(dir.File("kept.txt")).verdict,
              TrashVerdict::NoTrash);
    EXPECT_EQ(testing::FileBytes(dir.Path() / "kept.txt"), "k");
}

TEST(HomeTrash, AFileOnAnotherFileSystemGoesToThatFileSystemsTrash) {
    testing::TempFolder dir;
    struct stat here {
    }, shm{};
    // The test is skipped unless /dev/shm exists, sits on a different device from the temp folder,
    // and is writable.
    if (stat("/dev/shm", &shm) != 0 || stat(dir.Path().c_str(), &here) != 0 ||
        here.st_dev == shm.st_dev || access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    // The volume trash is .Trash- followed by the user id, at the top of /dev/shm. hadTrash
    // records whether it already existed, so cleanup removes only what this test created.
    const fs::path volumeTrash = "/dev/shm/.Trash-" + std::to_string(getuid());
    const bool hadTrash = fs::exists(volumeTrash);
    const std::string name = "proseloom-trash-test-" + std::to_string(getpid());
    testing::WriteBytes("/dev/shm/" + name, "keep");
    const TrashOutcome outcome = MakeHomeTrash((dir.Path() / "Trash").string())("/dev/shm/" + name);
    EXPECT_EQ(outcome.verdict, TrashVerdict::Moved) << outcome.message;
    EXPECT_EQ(testing::FileBytes(volumeTrash / "files" / name), "keep");
    // On another volume the Path line holds the name relative to the volume's top folder, not an
    // absolute path.
    EXPECT_NE(testing::FileBytes(volumeTrash / "info" / (name + ".trashinfo"))
                  .find("\nPath=" + name + "\n"),
              std::string::npos);
    // Nothing lands in the home trash.
    EXPECT_FALSE(fs::exists(dir.Path() / "Trash" / "files" / name));
    // Cleanup ignores errors, so a file that is already gone does not add a second failure.
    std::error_code ignored;
    fs::remove(volumeTrash / "files" / name, ignored);
    fs::remove(volumeTrash / "info" / (name + ".trashinfo"), ignored);
    if (!hadTrash) fs::remove_all(volumeTrash, ignored);
}

}  // namespace
}  // namespace proseloom
