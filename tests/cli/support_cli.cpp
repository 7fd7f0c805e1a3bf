/*
 * Test fixture for the command-line program. Each test gets its own temporary folder with a home
 * data folder path inside it, and commands run either in-process through RunCli with captured
 * streams, or as the built program in a forked child whose stdout and stderr go to files. Run and
 * RunProgram put --home with that path before the given words, while RunWords passes the words
 * unchanged.
 */
#include "support_cli.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli_app.h"
#include "core/settings/data_folder.h"

namespace proseloom {

namespace fs = std::filesystem;

void CliTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The pid and test name keep folders apart between parallel runs, and '/' from parameterised
    // names is replaced so the name stays a single path component.
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    m_temp =
        fs::temp_directory_path() / ("proseloom_cli_" + std::to_string(::getpid()) + "_" + name);
    // Clears any folder left over from an earlier run that used the same pid.
    fs::remove_all(m_temp);
    fs::create_directories(m_temp);
    // Home is only named here, not created, so tests can check that commands do not create it.
    m_home = m_temp / "home";
}

void CliTest::TearDown() { fs::remove_all(m_temp); }

CliOutcome CliTest::Run(std::vector<std::string> args) {
    // --home comes first, so a later --home in args overrides it.
    args.insert(args.begin(), {"--home", m_home.string()});
    return RunWords(args);
}

CliOutcome CliTest::RunWords(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliStreams io{out, err, false};
    CliOutcome outcome;
    outcome.code = RunCli(args, io);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

CliOutcome CliTest::RunOk(std::vector<std::string> args) {
    CliOutcome outcome = Run(args);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    return outcome;
}

CliOutcome CliTest::RunProgram(const std::vector<std::string>& args, const fs::path& stdoutPath) {
    // Without a path, stdout goes to a file in the test folder and becomes out; with one, out
    // stays empty.
    fs::path out = stdoutPath.empty() ? m_temp / "stdout" : stdoutPath;
    fs::path err = m_temp / "stderr";
    std::vector<std::string> words = {PROSELOOM_CLI_PATH, "--home", m_home.string()};
    words.insert(words.end(), args.begin(), args.end());
    pid_t pid = ::fork();
    if (pid == 0) {
        int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        std::vector<char*> argv;
        // execv needs mutable char pointers; the child's copy of words outlives the call.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(PROSELOOM_CLI_PATH, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliOutcome outcome;
    // A run killed by a signal reports 128 plus the signal number, so SIGABRT (6) gives 134.
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (stdoutPath.empty()) outcome.out = ReadBytes(out);
    outcome.err = ReadBytes(err);
    return outcome;
}

void CliTest::SaveCorePanel(const std::vector<std::pair<std::string, std::string>>& textKeys) {
    SettingsFile settings;
    ASSERT_TRUE(settings.Open(SettingsFilePath(m_home.string())));
    settings.SetSection("核心面板");
    for (const auto& [key, value] : textKeys) ASSERT_TRUE(settings.WriteTextKey(key, value));
}

std::vector<std::string> CliTest::FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code form, a missing folder gives an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string CliTest::ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void CliTest::WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace proseloom
