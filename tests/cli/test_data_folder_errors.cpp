/*
 * Checks that each command in a fixed list fails with exit code 1 and a message naming the
 * settings file when the data folder or the settings file cannot be used. Each test breaks the
 * setup in one way and then runs the shared check over every command, and two of them confirm
 * afterwards that the blocking folder or file is left as it was.
 */
#include <unistd.h>

#include "core/settings/data_folder.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

const std::vector<std::vector<std::string>> kCommands = {
    {"library", "list", "template"},
    {"template", "list", "模板库"},
    {"element", "add", "元素库", "甲", "--type", "text", "--text", "乙"},
    {"preview"},
    {"generate", "--count", "1", "--out", "out"},
};

class DataFolderErrorsTest : public CliTest {
protected:
    std::string SettingsPath() const { return SettingsFilePath(Home().string()); }
    // Every command stops with a message naming the settings file instead of aborting.
    void ExpectRefused() {
        for (const auto& args : kCommands) {
            CliOutcome outcome = Run(args);
            EXPECT_EQ(outcome.code, 1) << args[0];
            EXPECT_NE(outcome.err.find("无法打开配置文件：" + SettingsPath()), std::string::npos)
                << outcome.err;
        }
    }
};

TEST_F(DataFolderErrorsTest, SettingsPathThatIsAFolder) {
    fs::create_directories(SettingsPath());
    ExpectRefused();
    EXPECT_TRUE(fs::is_directory(SettingsPath()));
}

TEST_F(DataFolderErrorsTest, DataFolderThatIsAFile) {
    WriteBytes(Home(), "not a folder");
    ExpectRefused();
    EXPECT_EQ(ReadBytes(Home()), "not a folder");
}

TEST_F(DataFolderErrorsTest, UnreadableSettingsFile) {
    // Root can read a file that has no permissions, so the refusal being tested could not happen
    // under root.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    WriteBytes(SettingsPath(), "[核心面板]");
    fs::permissions(SettingsPath(), fs::perms::none);
    ExpectRefused();
}

}  // namespace
}  // namespace proseloom
