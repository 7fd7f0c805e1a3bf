/*
 * Covers the path helpers: EnsureFolders creates each missing folder of a path in order and lists
 * what it made, EnsureOutputFolders does the same but refuses symbolic links past a given prefix
 * length, FileNameOf and FolderOf split at the last slash, and CleanFileName replaces characters a
 * file name cannot hold, trims and cuts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST(EnsureFolders, CreatesMissingFoldersLeftToRight) {
    testing::TempFolder dir;
    std::vector<std::string> created;
    // The last part is a file name and is not created; the created list holds full paths, parent
    // first.
    ASSERT_TRUE(EnsureFolders(dir.File("x/y/file.txt"), &created));
    EXPECT_EQ(created, (std::vector<std::string>{dir.File("x"), dir.File("x/y")}));
    EXPECT_FALSE(fs::exists(dir.File("x/y/file.txt")));

    created.clear();
    // A trailing slash makes the last part a folder, and the existing x and x/y are not listed
    // again.
    ASSERT_TRUE(EnsureFolders(dir.File("x/y/z/"), &created));
    EXPECT_EQ(created, (std::vector<std::string>{dir.File("x/y/z")}));
    EXPECT_TRUE(EnsureFolders("relative-name-without-folders"));
}

TEST(EnsureFolders, AFileInTheWayFails) {
    testing::TempFolder dir;
    ASSERT_TRUE(WriteFileBytes(dir.File("f"), "x"));
    std::vector<std::string> created;
    // The first step meets the file f, so nothing is created and the list stays empty.
    EXPECT_FALSE(EnsureFolders(dir.File("f") + "/sub/", &created));
    EXPECT_TRUE(created.empty());
}

TEST(EnsureOutputFolders, RefusesLinksBelowTheChosenFolder) {
    testing::TempFolder dir;
    const std::string base = dir.Path().string();
    fs::create_directory(dir.File("elsewhere"));
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("chosen"));
    // The chosen folder may be a link; a result folder below it that is a link is refused.
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("elsewhere/result"));
    const std::string chosen = dir.File("chosen");
    // The second argument is the byte length of the path left unchecked: chosen.size() lets the
    // chosen link through, while result below it is a link and is refused, naming that path.
    const Status refused = EnsureOutputFolders(chosen + "/result/new/", chosen.size());
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(refused.Message().find("符号链接"), std::string::npos) << refused.Message();
    EXPECT_NE(refused.Message().find(chosen + "/result"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.File("elsewhere/new")));
    EXPECT_TRUE(EnsureOutputFolders(chosen + "/made/sub/", chosen.size()).Ok());
    EXPECT_TRUE(fs::is_directory(dir.File("elsewhere/made/sub")));
    // Checked from the start, the chosen link is refused too.
    EXPECT_FALSE(EnsureOutputFolders(chosen + "/x/", base.size()).Ok());
    ASSERT_TRUE(WriteFileBytes(dir.File("f"), "x"));
    const Status blocked = EnsureOutputFolders(dir.File("f") + "/sub/", base.size());
    // The message names the path at which creation failed, here the file standing in the way.
    EXPECT_NE(blocked.Message().find("无法建立文件夹：" + dir.File("f")), std::string::npos)
        << blocked.Message();
}

TEST(PathParts, FileNameAndFolder) {
    // A trailing slash leaves an empty name, and "/a" gives an empty folder rather than "/".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/u/文章/a.txt", "a.txt", "/home/u/文章"},
        {"a.txt", "a.txt", ""},
        {"/a/", "", "/a"},
        {"/a", "a", ""},
        {"", "", ""},
    };
    for (const auto& [path, name, folder] : cases) {
        EXPECT_EQ(FileNameOf(path), name) << path;
        EXPECT_EQ(FolderOf(path), folder) << path;
    }
}

TEST(CleanFileName, ReplacesForbiddenCharactersAndCuts) {
    // Forbidden ASCII characters become their full-width forms, while tab, CR and LF are dropped.
    EXPECT_EQ(CleanFileName("时间: 几点?\r\n", false, false), "时间： 几点？");
    EXPECT_EQ(CleanFileName("a\\b/c*d|e<f>g\"h\ti\rj\nk", false, false), "a＼b／c＊d｜e＜f＞ghijk");
    // The third argument trims blanks at both ends; blanks alone give an empty name.
    EXPECT_EQ(CleanFileName("  中 文  ", false, true), "中 文");
    EXPECT_EQ(CleanFileName("   ", false, true), "");
    const std::string longTitle(250, 'x');
    // The cut counts characters, not bytes: 250 ASCII letters keep 200 bytes, and 210 three-byte
    // characters keep 200 of them, 600 bytes.
    EXPECT_EQ(CleanFileName(longTitle, true, false).size(), 200u);
    std::string chinese;
    for (int i = 0; i < 210; ++i) chinese += "字";
    EXPECT_EQ(CleanFileName(chinese, true, false).size(), 600u);
}

}  // namespace
}  // namespace proseloom
