/*
 * Tests that drive the built program as a separate process, so that exit codes and SIGINT handling
 * are seen as a user would see them. StartProgram forks and execs the binary with stdout and
 * stderr redirected to files, and WaitExitCode reaps it. The fixture then reads both files back
 * into a CliOutcome. Interrupt starts a very long generate run, polls with WaitFor until enough
 * output exists, then sends SIGINT. The tests check that the run stops with code 1 and that its
 * count message matches what is on disk. One test instead sets the interrupt in process before
 * calling Run.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "cli/run_interrupt.h"
#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

// Starts the built program with stdout and stderr going to files; returns its pid.
pid_t StartProgram(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    // In the parent, fork returns the child's pid (or -1 if it failed), which is returned at once;
    // only the child goes on to redirect its output and exec.
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    // O_TRUNC makes each run's output replace the previous run's contents in the same files.
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    // execv needs a null-terminated array with the program path as argv[0]. The pointers come from
    // args, which stays alive in the child until execv. If exec fails, the child leaves with code
    // 127.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PROSELOOM_CLI_PATH));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(PROSELOOM_CLI_PATH, argv.data());
    ::_exit(127);
}

int WaitExitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit gives its own status, and death by a signal maps to 128 plus the signal
    // number. For example, SIGINT (2) gives 130, which the Ctrl-C tests would reject because they
    // expect 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits (polling, with a generous safety limit) until ready() holds.
bool WaitFor(const std::function<bool()>& ready) {
    // 6000 polls of 10 ms bound the wait at about 60 seconds; false means ready never held.
    for (int i = 0; i < 6000; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class InterruptTest : public CliTest {
protected:
    CliOutcome RunProgram(const std::vector<std::string>& args) {
        // --home points the child at the fixture's data folder instead of any real one.
        std::vector<std::string> full = {"--home", Home().string()};
        full.insert(full.end(), args.begin(), args.end());
        pid_t pid = StartProgram(full, Temp() / "stdout", Temp() / "stderr");
        CliOutcome outcome;
        outcome.code = WaitExitCode(pid);
        outcome.out = ReadBytes(Temp() / "stdout");
        outcome.err = ReadBytes(Temp() / "stderr");
        return outcome;
    }
    // Starts a long run, interrupts it once `ready` holds and returns what it printed.
    CliOutcome Interrupt(const std::vector<std::string>& args, const std::function<bool()>& ready) {
        // 100000000 articles is far more than can be written before ready holds, so the run is
        // still going when the signal arrives. The caller's options, such as --out, are appended
        // after the count.
        std::vector<std::string> full = {"--home", Home().string(), "generate", "--count",
                                         "100000000"};
        full.insert(full.end(), args.begin(), args.end());
        pid_t pid = StartProgram(full, Temp() / "stdout", Temp() / "stderr");
        // If ready never holds, the test fails but the signal is still sent, so the child does not
        // keep running.
        EXPECT_TRUE(WaitFor(ready));
        ::kill(pid, SIGINT);
        CliOutcome outcome;
        outcome.code = WaitExitCode(pid);
        outcome.out = ReadBytes(Temp() / "stdout");
        outcome.err = ReadBytes(Temp() / "stderr");
        return outcome;
    }
};

// Returns the number after the leading 生成了 in the summary, or -1 for any other message. For
// example, "生成了 3 …" gives 3, because stoi stops at the first non-digit.
int WrittenCount(const std::string& message) {
    const std::string head = "生成了 ";
    if (message.rfind(head, 0) != 0) return -1;
    return std::stoi(message.substr(head.size()));
}

TEST_F(InterruptTest, ExitCodesOfTheProgram) {
    // The exit codes are 2 for a usage error, 1 for a failed command and 0 for success.
    EXPECT_EQ(RunProgram({"bogus"}).code, 2);
    EXPECT_EQ(RunProgram({"template", "show", "模板库", "无"}).code, 1);
    CliOutcome demo = RunProgram({"demo"});
    EXPECT_EQ(demo.code, 0);
    EXPECT_EQ(demo.err, "");
    // Not a terminal: no progress on stderr.
    CliOutcome run = RunProgram({"generate", "--count", "3", "--out", (Temp() / "o").string()});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(WrittenCount(run.out), 3);
}

TEST_F(InterruptTest, CtrlCStopsLikeTheStopButton) {
    // demo fills the data folder so that generate has content to write; if it fails, the rest of
    // the test has nothing to check.
    ASSERT_EQ(RunProgram({"demo"}).code, 0);
    fs::path out = Temp() / "out";
    CliOutcome outcome = Interrupt({"--out", out.string(), "--duplicates", "rename"},
                                   [&] { return FileNames(out).size() >= 50; });
    EXPECT_EQ(outcome.code, 1);
    // The message counts exactly the files on disk.
    EXPECT_EQ(WrittenCount(outcome.out), static_cast<int>(FileNames(out).size())) << outcome.out;
}

// A Ctrl-C while the data folder is still being loaded is not forgotten when the run begins.
TEST_F(InterruptTest, CtrlCBeforeTheRunStopsItAtOnce) {
    RunOk({"demo"});
    fs::path out = Temp() / "out";
    // The interrupt flag is set in this process before Run loads the data folder, so the run must
    // see it at its start and write nothing. ResetInterrupt follows at once so that later tests in
    // the same process are not stopped.
    RequestInterrupt();
    CliOutcome outcome = Run({"generate", "--count", "1000", "--out", out.string()});
    ResetInterrupt();
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(WrittenCount(outcome.out), 0) << outcome.out;
    EXPECT_TRUE(FileNames(out).empty());
}

TEST_F(InterruptTest, CtrlCClosesTheAccumulateFileAfterWholeArticles) {
    ASSERT_EQ(RunProgram({"demo"}).code, 0);
    fs::path file = Temp() / "all.txt";
    // --mode single writes every article into one file, and the signal is sent once that file
    // passes 100000 bytes. The error_code form of file_size reports a missing file through ec
    // instead of throwing, and that case counts as not ready.
    CliOutcome outcome = Interrupt({"--mode", "single", "--out", file.string()}, [&] {
        std::error_code ec;
        return fs::file_size(file, ec) > 100000 && !ec;
    });
    EXPECT_EQ(outcome.code, 1);
    int written = WrittenCount(outcome.out);
    std::string bytes = ReadBytes(file);
    // Every article of the default template has three paragraphs; no article was cut short.
    int paragraphs = 0;
    // Counts the </p> tags; stepping one past each hit is enough because the tag cannot overlap
    // itself.
    for (size_t at = 0; (at = bytes.find("</p>", at)) != std::string::npos; ++at) ++paragraphs;
    // Three tags per reported article: for example, 40 written means exactly 120 tags, so neither
    // a cut article nor a miscount passes.
    EXPECT_EQ(paragraphs, 3 * written);
    // The file must end right after a closing tag, showing the last article was finished before
    // the program stopped.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "</p>");
}

}  // namespace
}  // namespace proseloom
