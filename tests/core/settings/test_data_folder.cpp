/*
 * Tests how the data folder is picked, first from the --home argument and then from the other
 * DataFolderInputs in turn, and the fixed paths of the settings file and the two stores inside it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/data_folder.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, HomeArgumentNeedsAFolder) {
    struct Case {
        std::vector<std::string> args;
        HomeArgument expected;
        std::string folder;
        std::size_t next;
    };
    // The value after --home is taken even when it looks like an option. An absent or empty folder
    // gives Missing and leaves at unchanged, and --homes is not the option at all.
    const Case cases[] = {
        {{"--home", "/数据"}, HomeArgument::Folder, "/数据", 2},
        {{"--home=/数据", "x"}, HomeArgument::Folder, "/数据", 1},
        {{"--home", "--help"}, HomeArgument::Folder, "--help", 2},
        {{"--home"}, HomeArgument::Missing, "", 0},
        {{"--home", ""}, HomeArgument::Missing, "", 0},
        {{"--home="}, HomeArgument::Missing, "", 0},
        {{"--homes", "/x"}, HomeArgument::Other, "", 0},
        {{"generate"}, HomeArgument::Other, "", 0},
    };
    for (const Case& c : cases) {
        std::size_t at = 0;
        std::string folder;
        EXPECT_EQ(ReadHomeArgument(c.args, at, folder), c.expected) << c.args[0];
        EXPECT_EQ(folder, c.folder) << c.args[0];
        EXPECT_EQ(at, c.next) << c.args[0];
    }
}

TEST(DataFolderTest, ChoosesInOrderOfPrecedence) {
    // The process id in each name keeps parallel runs apart; only portable holds 程序数据.
    fs::path portable = fs::temp_directory_path() / ("portable_" + std::to_string(::getpid()));
    fs::create_directories(portable / "程序数据");
    fs::path bare = fs::temp_directory_path() / ("bare_" + std::to_string(::getpid()));
    fs::create_directories(bare);

    struct Case {
        DataFolderInputs in;
        std::string expected;
    };
    // A portable folder wins only when it holds 程序数据; bare does not, so the choice falls to the
    // XDG folder and then to .local/share under home.
    const Case cases[] = {
        {{"/h", "/env", portable.string(), "/xdg", "/home/u"}, "/h"},
        {{"", "/env", portable.string(), "/xdg", "/home/u"}, "/env"},
        {{"", "", portable.string(), "/xdg", "/home/u"}, portable.string()},
        {{"", "", bare.string(), "/xdg", "/home/u"}, "/xdg/ProseLoom"},
        {{"", "", bare.string(), "", "/home/u"}, "/home/u/.local/share/ProseLoom"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseDataFolder(c.in), c.expected);
    fs::remove_all(portable);
    fs::remove_all(bare);
}

TEST(DataFolderTest, FixedPlaces) {
    EXPECT_EQ(SettingsFilePath("/d"), "/d/澄岫·文句织机.ini");
    EXPECT_EQ(TemplateStoreFolder("/d"), "/d/程序数据/模板库");
    EXPECT_EQ(ElementStoreFolder("/d"), "/d/程序数据/元素库");
}

}  // namespace
}  // namespace proseloom
