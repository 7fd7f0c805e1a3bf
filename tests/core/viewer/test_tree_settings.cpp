/*
 * Checks how the tree's virtual folders and hide options are stored. LoadTreeSettings reads an
 * open SettingsFile into TreeSettings, SaveTreeSettings writes it back, and the Add, Rename and
 * Remove functions edit the list by 1-based position. Loading falls back to the data folder, drops
 * records whose folders have vanished, and copes with a damaged count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/viewer/tree_settings.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST(TreeSettings, WithoutRecordsTheDataFolderIsTheOneVirtualFolder) {
    testing::TempFolder dir;
    // An empty file, a count of zero and a negative count each give one entry for the data folder
    // passed in, with no hide flags set.
    for (const char* content : {"", "[虚拟夹]\r\n项目数=0\r\n", "[虚拟夹]\r\n项目数=-5\r\n"}) {
        testing::WriteBytes(dir.File("目录树.ini"), content);
        SettingsFile file;
        ASSERT_TRUE(file.Open(dir.File("目录树.ini")));
        const TreeSettings settings = LoadTreeSettings(file, "/data");
        ASSERT_EQ(settings.virtualFolders.size(), 1u);
        EXPECT_EQ(settings.virtualFolders[0].path, "/data");
        EXPECT_EQ(settings.virtualFolders[0].name, "本程序所在目录");
        EXPECT_EQ(settings.Mask(), 0);
    }
}

TEST(TreeSettings, SurvivesARestartWithRemovedAndVanishedRecordsDropped) {
    testing::TempFolder dir;
    fs::create_directories(dir.Path() / "a" / "甲");
    fs::create_directories(dir.Path() / "b");
    fs::create_directories(dir.Path() / "c");
    TreeSettings settings;
    // AddVirtualFolder returns the new 1-based position and names the entry after the folder's
    // last component.
    EXPECT_EQ(AddVirtualFolder(settings, dir.File("a") + "/甲"), 1);
    EXPECT_EQ(AddVirtualFolder(settings, dir.File("b")), 2);
    EXPECT_EQ(AddVirtualFolder(settings, dir.File("c")), 3);
    EXPECT_EQ(settings.virtualFolders[0].name, "甲");
    ASSERT_TRUE(RenameVirtualFolder(settings, 2, "第二"));
    ASSERT_TRUE(RemoveVirtualFolder(settings, 1));
    // After one removal only two records remain, so position 4 is refused.
    EXPECT_FALSE(RemoveVirtualFolder(settings, 4));
    settings.hideHidden = true;
    settings.hideDocuments = true;
    {
        SettingsFile file;
        ASSERT_TRUE(file.Open(TreeSettingsPath(dir.Path().string())));
        ASSERT_TRUE(SaveTreeSettings(file, settings));
    }
    // Folder c is deleted between the save and the load, so its record is dropped and only b
    // survives, with its new name.
    fs::remove(dir.Path() / "c");
    SettingsFile file;
    ASSERT_TRUE(file.Open(TreeSettingsPath(dir.Path().string())));
    const TreeSettings loaded = LoadTreeSettings(file, "/data");
    ASSERT_EQ(loaded.virtualFolders.size(), 1u);
    EXPECT_EQ(loaded.virtualFolders[0].path, dir.File("b"));
    EXPECT_EQ(VirtualFolderText(loaded.virtualFolders[0]), "第二");
    // Mask carries only the hide-hidden bit. hideDocuments is kept as a flag of its own.
    EXPECT_EQ(loaded.Mask(), kMaskHidden);
    EXPECT_TRUE(loaded.hideDocuments);
    EXPECT_FALSE(loaded.hideSystemFolders);
}

TEST(TreeSettings, ADamagedCountLoadsQuickly) {
    testing::TempFolder dir;
    testing::WriteBytes(dir.File("目录树.ini"), "[虚拟夹]\r\n项目数=2000000000\r\n");
    SettingsFile file;
    ASSERT_TRUE(file.Open(dir.File("目录树.ini")));
    // A huge count gives an empty list rather than the data-folder default. It must not loop over
    // two billion entries.
    EXPECT_TRUE(LoadTreeSettings(file, "/data").virtualFolders.empty());
}

TEST(TreeSettings, AnEmptyNameShowsTheLastComponent) {
    TreeSettings settings;
    // A trailing slash is ignored when the name is taken from the path.
    AddVirtualFolder(settings, "/home/u/文章/");
    EXPECT_EQ(VirtualFolderText(settings.virtualFolders[0]), "文章");
    // Renaming to an empty string falls back to the last component. LastComponent returns '/'
    // itself for the root and the whole text when there is no slash.
    ASSERT_TRUE(RenameVirtualFolder(settings, 1, ""));
    EXPECT_EQ(settings.virtualFolders[0].name, "文章");
    EXPECT_EQ(LastComponent("/"), "/");
    EXPECT_EQ(LastComponent("无斜杠"), "无斜杠");
}

}  // namespace
}  // namespace proseloom
