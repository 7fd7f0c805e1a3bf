/*
 * Tests the guarded folder operations: checking whether a folder may be changed, moving a folder
 * to the home trash, renaming, and creating numbered new folders. The fixture builds a small tree
 * in a temporary folder and a ProtectedFolders value naming the home folder, an application data
 * folder and the desktop, which every check, trash and rename call takes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/viewer/folder_actions.h"
#include "core/viewer/home_trash.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

struct FolderActions : ::testing::Test {
    void SetUp() override {
        root = dir.Path().string();
        fs::create_directories(dir.Path() / "apps" / "data" / "程序数据");
        fs::create_directories(dir.Path() / "home" / "Desktop");
        fs::create_directories(dir.Path() / "home" / "work" / "inner");
        guard = {root + "/home", root + "/apps/data", {root + "/home/Desktop"}};
    }
    testing::TempFolder dir;
    std::string root;
    ProtectedFolders guard;
};

// Protected folders, every folder above them up to "/", and a protected folder reached through a
// symlinked parent are refused, while the symlink itself is allowed because it is only a name.
// Missing and relative paths and the /proc mount point are refused too.
TEST_F(FolderActions, RefusesTheFoldersThatHoldTheUsersWork) {
    fs::create_directory_symlink(dir.Path() / "apps", dir.Path() / "alias");
    const struct {
        std::string path;
        bool allowed;
    } cases[] = {
        {"/", false},
        {root + "/home", false},
        {root + "/home/", false},
        {root + "/apps/data", false},
        {root + "/apps", false},  // holds the data folder
        {root, false},
        {root + "/home/Desktop", false},
        {root + "/alias/data", false},  // the data folder by another road
        {root + "/alias", true},        // a link is only a name
        {root + "/home/work", true},
        {root + "/home/work/inner/", true},
        {root + "/home/missing", false},
        {"relative", false},
        {"/proc", false},  // a mount point
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFolderChange(c.path, guard).Ok(), c.allowed) << c.path;
}

// Trashing a symlink moves the link and leaves the folder it pointed to; a folder above the
// protected data is refused and kept; an ordinary folder lands under Trash/files with its
// contents.
TEST_F(FolderActions, TrashMovesALinkItselfAndRefusesProtectedFolders) {
    fs::create_directory_symlink(dir.Path() / "home" / "work", dir.Path() / "home" / "link");
    const ArticleTrash trash = MakeHomeTrash(root + "/Trash");
    EXPECT_EQ(TrashFolder(root + "/home/link", guard, trash).verdict, TrashVerdict::Moved);
    EXPECT_TRUE(fs::exists(dir.Path() / "home" / "work" / "inner"));
    EXPECT_EQ(TrashFolder(root + "/apps", guard, trash).verdict, TrashVerdict::Failed);
    EXPECT_TRUE(fs::exists(dir.Path() / "apps" / "data" / "程序数据"));
    EXPECT_EQ(TrashFolder(root + "/home/work", guard, trash).verdict, TrashVerdict::Moved);
    EXPECT_TRUE(fs::exists(dir.Path() / "Trash" / "files" / "work" / "inner"));
}

// A rename may not land on an existing folder, even an empty one, may not hold a slash or a parent
// step, and may not touch a protected folder; a good rename returns the new full path.
TEST_F(FolderActions, RenameNeverReplacesAnEmptyFolderNorMovesIt) {
    fs::create_directory(dir.Path() / "home" / "empty");
    EXPECT_FALSE(RenameFolder(root + "/home/work", "empty", guard));
    EXPECT_TRUE(fs::exists(dir.Path() / "home" / "work" / "inner"));
    EXPECT_FALSE(RenameFolder(root + "/home/work", "../moved", guard));
    EXPECT_FALSE(RenameFolder(root + "/home/work", "a/b", guard));
    EXPECT_FALSE(RenameFolder(root + "/apps/data", "other", guard));
    Result<std::string> renamed = RenameFolder(root + "/home/work", "工作", guard);
    ASSERT_TRUE(renamed) << renamed.Message();
    EXPECT_EQ(*renamed, root + "/home/工作");
    EXPECT_TRUE(fs::exists(dir.Path() / "home" / "工作" / "inner"));
}

// With 1 and 3 taken the first call takes 2 and the next takes 4; a trailing slash on the parent
// is accepted and a missing parent fails.
TEST_F(FolderActions, NewFoldersTakeTheFirstFreeNumber) {
    fs::create_directory(dir.Path() / "新文件夹 1");
    fs::create_directory(dir.Path() / "新文件夹 3");
    Result<std::string> made = CreateNumberedFolder(root);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, "新文件夹 2");
    EXPECT_EQ(*CreateNumberedFolder(root + "/"), "新文件夹 4");
    EXPECT_FALSE(CreateNumberedFolder(root + "/missing"));
}

}  // namespace
}  // namespace proseloom
