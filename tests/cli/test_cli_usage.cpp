/*
 * End-to-end tests of the command-line program through the CliTest fixture. They check that bad
 * numbers are refused before any file or data folder is touched, what version and help print,
 * where --home may appear, that read-only commands do not create the data folder, that help shows
 * defaults saved in desktop form, and that failing stdout or an unreadable settings file give exit
 * code 1. Exit code 2 marks usage errors and 1 marks runtime failures.
 */
#include <regex>

#include "core/settings/data_folder.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// In single-file mode the accumulate file is emptied when a run starts: a typo in a number must
// be refused before that.
TEST_F(CliTest, NumberTypoLeavesTheAccumulateFileAlone) {
    // Gives the data folder its libraries, so that generate has something to write.
    RunOk({"demo"});
    fs::path file = Temp() / "all.htm";
    RunOk({"generate", "--mode", "single", "--out", file.string(), "--count", "3"});
    std::string before = ReadBytes(file);
    ASSERT_FALSE(before.empty());
    // None of these is a plain decimal count: letters, empty, negative, hex, exponent, fraction,
    // and the letter O in place of zero.
    for (const char* count : {"abc", "", "-1", "0x10", "1e3", "1.5", "5O"}) {
        CliOutcome outcome =
            Run({"generate", "--mode", "single", "--out", file.string(), "--count", count});
        EXPECT_EQ(outcome.code, 2) << count;
        EXPECT_TRUE(Contains(outcome.err, "--count")) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    // Unchanged bytes prove each typo was refused before the file was emptied.
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(CliTest, NumberTypoTouchesNoDataFolder) {
    CliOutcome outcome = Run({"preview", "--max-length", "-1"});
    EXPECT_EQ(outcome.code, 2);
    EXPECT_EQ(outcome.err, "--max-length 需要 1 到 2147483647 之间的整数：-1\n");
    // The bad value is refused before the data folder is touched, so home is never created.
    EXPECT_FALSE(fs::exists(Home()));
}

TEST_F(CliTest, VersionAndHelpCommand) {
    CliOutcome version = RunWords({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(
        std::regex_match(version.out, std::regex("proseloom-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;

    // Both help forms must print the same text, and so must each "help command" and "command
    // --help".
    EXPECT_EQ(RunWords({"help"}).out, RunWords({"--help"}).out);
    for (const char* command : {"generate", "library", "element", "viewer", "tree", "text"}) {
        CliOutcome help = RunOk({"help", command});
        EXPECT_EQ(help.out, RunOk({command, "--help"}).out) << command;
        EXPECT_FALSE(help.out.empty());
    }
    CliOutcome unknown = Run({"help", "bogus"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err, "未知命令：bogus\n");
    // More than one command after help is a usage error.
    EXPECT_EQ(Run({"help", "generate", "preview"}).code, 2);
}

TEST_F(CliTest, HomeAfterTheCommand) {
    std::string home = (Temp() / "other").string();
    // --home after the command is accepted in both the spaced form and the "=" form.
    EXPECT_EQ(RunWords({"library", "create", "template", "后置", "--home", home}).code, 0);
    CliOutcome listed = RunWords({"library", "list", "template", "--home=" + home});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "模板库\n后置\n");
    // After the command it wins over the one before it.
    EXPECT_EQ(RunOk({"library", "list", "template", "--home", home}).out, "模板库\n后置\n");
    // An empty folder value is refused in either form.
    for (auto words : {std::vector<std::string>{"library", "list", "template", "--home", ""},
                       std::vector<std::string>{"library", "list", "template", "--home="}}) {
        CliOutcome empty = RunWords(words);
        EXPECT_EQ(empty.code, 2);
        EXPECT_EQ(empty.err, "--home 缺少目录\n");
    }
}

// Listing and showing report a missing data folder instead of creating one.
TEST_F(CliTest, ReadOnlyCommandsCreateNoDataFolder) {
    const std::vector<std::string> commands[] = {{"library", "list", "template"},
                                                 {"library", "list", "element"},
                                                 {"template", "list", "模板库"},
                                                 {"template", "show", "模板库", "模板"},
                                                 {"element", "list", "元素库"},
                                                 {"element", "show", "元素库", "内容元素"},
                                                 {"preview"}};
    for (const auto& words : commands) {
        CliOutcome outcome = Run(words);
        // A missing folder is a runtime failure (1), not a usage error (2).
        EXPECT_EQ(outcome.code, 1) << words[0] << " " << words[1];
        EXPECT_TRUE(Contains(outcome.err, "数据目录不存在：" + Home().string())) << outcome.err;
        EXPECT_FALSE(fs::exists(Home())) << words[0] << " " << words[1];
    }
    // An existing, empty data folder gets its first-run libraries as before.
    fs::create_directories(Home());
    EXPECT_EQ(RunOk({"library", "list", "template"}).out, "模板库\n");
}

TEST_F(CliTest, GenerateHelpShowsTheDefaultsInForce) {
    CliOutcome fresh = RunOk({"generate", "--help"});
    EXPECT_TRUE(Contains(fresh.out, "当前默认值")) << fresh.out;
    // With no data folder, help shows the built-in defaults and still creates nothing.
    EXPECT_TRUE(Contains(fresh.out, "  --count 100\n")) << fresh.out;
    EXPECT_FALSE(fs::exists(Home()));

    RunOk({"demo"});
    RunOk({"library", "create", "element", "第二库"});
    // Saved as the desktop program writes them: radio buttons as 真/假 and checked elements as
    // indexes into the element tree.
    SaveCorePanel({{"编辑框生成数", "7"},
                   {"编辑框保存路径", "/srv/文章/"},
                   {"单选框生成到目录", "假"},
                   {"单选框生成单文件", "真"},
                   {"单选框GBK", "假"},
                   {"单选框UTF8", "真"},
                   {"编辑框扩展名", "txt"},
                   {"单选框跳过重复", "假"},
                   {"单选框重命名", "真"},
                   {"元素打勾组", "1,5"}});
    for (const char* command : {"generate", "preview"}) {
        std::string help = RunOk({command, "--help"}).out;
        size_t at = help.find("当前默认值");
        ASSERT_NE(at, std::string::npos) << help;
        // Takes everything after the line that holds 当前默认值.
        std::string defaults = help.substr(help.find('\n', at) + 1);
        EXPECT_EQ(defaults,
                  "  --count 7\n  --out /srv/文章/\n  --mode single\n  --encoding utf8\n"
                  "  --ext txt\n  --duplicates rename\n  --template 模板库\n"
                  "  --elements 元素库,第二库\n")
            << command;
    }
    // Help given a trailing --home must print the same text as generate --help run against that
    // home.
    EXPECT_EQ(RunWords({"help", "generate", "--home", Home().string()}).out,
              RunOk({"generate", "--help"}).out);
}

// The checked libraries shown are the ones a run would use, however the saved list is written.
TEST_F(CliTest, GenerateHelpReadsTheCheckedListAsTheRunDoes) {
    RunOk({"demo"});
    RunOk({"library", "create", "element", "第二库"});
    // Element tree: 0 root, 1 元素库 and its three elements at 2 to 4, 5 第二库.
    SaveCorePanel({{"元素打勾组", "5x"}});
    std::string help = RunOk({"generate", "--help"}).out;
    EXPECT_TRUE(Contains(help, "  --elements 第二库\n")) << help;
}

// Output that cannot be written is a failure, not "done".
TEST_F(CliTest, FailedStandardOutputGivesExitOne) {
    // /dev/full fails every write, which makes writing to stdout fail.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    RunOk({"demo"});
    for (auto words : {std::vector<std::string>{"--help"},
                       std::vector<std::string>{"library", "list", "template"},
                       std::vector<std::string>{"preview", "--seed", "1"}}) {
        // Runs out of process because only a real file descriptor can fail; the in-process string
        // streams always succeed.
        CliOutcome outcome = RunProgram(words, "/dev/full");
        EXPECT_EQ(outcome.code, 1) << words[0];
        EXPECT_TRUE(Contains(outcome.err, "写入标准输出失败：")) << outcome.err;
    }
    // The same command sent to an ordinary file succeeds, so the failures above come from the
    // output.
    CliOutcome fine = RunProgram({"library", "list", "template"});
    EXPECT_EQ(fine.code, 0);
    EXPECT_EQ(fine.out, "模板库\n");
}

// A settings file that cannot be read ends every command with a message and rc 1, not an abort.
TEST_F(CliTest, UnreadableSettingsFileIsAnErrorNotACrash) {
    // Opening fails because a directory sits where the settings file should be.
    fs::create_directories(SettingsFilePath(Home().string()));  // a folder in its place
    for (auto words : {std::vector<std::string>{"library", "list", "template"},
                       std::vector<std::string>{"generate", "--count", "1"}}) {
        // Runs out of process, so an abort shows up as exit code 134 instead of ending the test
        // binary.
        CliOutcome outcome = RunProgram(words);
        EXPECT_EQ(outcome.code, 1) << words[0];
        EXPECT_FALSE(outcome.err.empty());
    }
}

}  // namespace
}  // namespace proseloom
