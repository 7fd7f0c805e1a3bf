/*
 * Tests the text tools (dedupe, shuffle, cross, merge, anchor, fill, random, seq, time) through
 * the command line. The tests cover expected output for small inputs, refusals (1) and usage
 * errors (2), input and output encodings, and batch folder runs writing into 去重打乱结果. They also
 * cover behaviour under SIGINT and when stdout's reader goes away. Most cases go through Text,
 * which prefixes "text" and calls RunWords. The pipe and Ctrl-C tests fork and exec the binary at
 * PROSELOOM_CLI_PATH themselves so they control its stdin, stdout and signals.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support_cli.h"

namespace proseloom {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Eleven lines in which 777 and 321 appear twice and 222 three times, so keeping first copies,
// keeping unique lines and keeping repeated lines each give a different result.
const char* kSevens = "777\n123\n321\n222\n333\n222\n321\n222\n555\n655\n777\n";

class TextCommandTest : public CliTest {
protected:
    // Writes the bytes under Temp and returns the path as a string, ready to pass as a command
    // argument.
    std::string File(const std::string& name, const std::string& bytes) {
        const fs::path path = Temp() / name;
        WriteBytes(path, bytes);
        return path.string();
    }
    // Takes the words by value, so prepending "text" leaves the caller's list unchanged.
    static CliOutcome Text(std::vector<std::string> words) {
        words.insert(words.begin(), "text");
        return RunWords(words);
    }
    // Runs the built program with stdin from a file; stdout into a pipe of which only `keep`
    // bytes are read before it is closed (all when keep is 0).
    struct Piped {
        // Stays -1 when pipe() fails and nothing is run.
        int code = -1;
        std::string out;
    };
    // The child points stdin at the given file, stdout at the pipe's write end and stderr at
    // /dev/null, then execs the binary; 127 is its exit code when exec fails.
    Piped RunPiped(const std::vector<std::string>& args, const std::string& stdinPath,
                   std::size_t keep = 0) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return {};
        std::vector<std::string> words = {PROSELOOM_CLI_PATH, "text"};
        words.insert(words.end(), args.begin(), args.end());
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open(stdinPath.c_str(), O_RDONLY);
            const int err = ::open("/dev/null", O_WRONLY);
            ::dup2(in, STDIN_FILENO);
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            ::close(pipeFds[0]);
            std::vector<char*> argv;
            // word.data() gives the non-const char* that execv takes; the strings live in the
            // child's copy of words until exec replaces it.
            for (std::string& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            ::execv(PROSELOOM_CLI_PATH, argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The parent has closed its write end just above, so read returns 0 once the child exits
        // and no writer is left.
        Piped piped;
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
            if (got <= 0) break;
            piped.out.append(chunk, static_cast<std::size_t>(got));
            // Leaving after keep bytes closes the read end under a child that is still writing,
            // which is how a test cuts a stream short.
            if (keep != 0 && piped.out.size() >= keep) break;
        }
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal reports 128 plus the signal number, as shells do, so it
        // differs from any normal exit status.
        piped.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return piped;
    }
};

// For dedupe, --field 2 with sub-separator "," compares second fields, so 77,22,88 is dropped
// because 22 was already seen. --sep splits one line into items, the same file given twice is
// deduped across both copies, and an empty file gives no output. For cross, lists are combined in
// order and a whitespace-only file is ignored; --count for four two-line lists prints 2^4 = 16.
TEST_F(TextCommandTest, ToolsOnFiles) {
    const std::string sevens = File("sevens.txt", kSevens);
    const std::string fields = File("fields.txt", "11,22,33\n44,55,66\n77,22,88\n99,00,33");
    const std::string words = File("words.txt", "a\nb\n");
    const std::string numbers = File("numbers.txt", "1\n2\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"dedupe", sevens}, "777\n123\n321\n222\n333\n555\n655\n"},
        {{"dedupe", "--kind", "unique", sevens}, "123\n333\n555\n655\n"},
        {{"dedupe", "--kind", "repeated", sevens}, "777\n321\n222\n"},
        {{"dedupe", "--fast", "--kind", "repeated", sevens}, "222\n321\n777\n"},
        {{"dedupe", "--fast", "--crlf", sevens},
         "777\r\n123\r\n321\r\n222\r\n333\r\n555\r\n655\r\n"},
        {{"dedupe", "--sub-sep", ",", "--field", "2", fields}, "11,22,33\n44,55,66\n99,00,33\n"},
        {{"dedupe", "--sep", ",", File("c.txt", "a,b,a,c")}, "a,b,c\n"},
        {{"dedupe", words, words}, "a\nb\n"},
        {{"dedupe", File("empty.txt", "")}, ""},
        {{"cross", words, File("blank.txt", "  \n  "), numbers, "--sep", "-"},
         "a-1\na-2\nb-1\nb-2\n"},
        {{"cross", words, words, "--no-repeat"}, "ab\nba\n"},
        {{"cross", words, numbers, words, numbers, "--count"}, "16\n"},
        {{"merge", words, numbers}, "a,1\nb,2\n"},
        {{"merge", File("five.txt", "1\n2\n3\n4\n5"), "--per-line", "2", "--sep", "+"},
         "1+2\n3+4\n5\n"},
        {{"anchor", words, File("url.txt", "u1")},
         "<a href=\"u1\" target=\"_blank\">a</a>\n"
         "<a href=\"\" target=\"_blank\">b</a>\n"},
        {{"fill", "--template", "<词>=<8>", File("kw.txt", "中\n\nx")}, "中=%E4%B8%AD\nx=x\n"},
        {{"seq", "--start", "5", "--step", "-2", "--end", "1", "--zeros", "0"}, "5\n3\n1\n"},
        // Plain numbers unless asked: the window's zeros and equal width used to be the default.
        {{"seq", "--end", "3"}, "1\n2\n3\n"},
        {{"seq", "--start", "9998", "--end", "10001", "--equal-width"},
         "09998\n09999\n10000\n10001\n"},
        {{"seq", "--start", "-2", "--end", "2", "--equal-width"}, "-2\n-1\n00\n01\n02\n"},
        {{"seq", "--start", "8", "--end", "10", "--zeros", "2"}, "008\n009\n0010\n"},
        {{"seq", "--start", "25", "--end", "28", "--letters", "--upper"}, "Y\nZ\nAA\nAB\n"},
        {{"seq", "--end", "3", "--zeros", "0", "--sep", ",", "--template", "k<序列>"},
         "k1,k2,k3\n"},
        {{"seq", "--start", "2147483646", "--end", "2147483647", "--zeros", "0",
          "--no-equal-width"},
         "2147483646\n2147483647\n"},
        {{"time", "--year", "2008", "--month", "8", "--day", "8", "--hour", "0", "--minute", "0",
          "--second", "0", "--count", "1", "--template", ""},
         "2008-08-08 00:00:00\n"},
        {{"random", "--count", "0"}, ""},
    };
    // For seq, --equal-width pads to the widest item: 10001 gives five digits and -2..2 gives two.
    // --zeros 2 adds two zeros whatever the width, hence 0010. Letters count from A = 1, so 25 is
    // Y and 27 is AA.
    for (const Case& c : cases) {
        const CliOutcome outcome = Text(c.args);
        EXPECT_EQ(outcome.code, 0) << c.args[0] << " " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args[0] << " " << c.args[1];
    }
}

// Each case must exit with its code, put the given text in stderr and write nothing to stdout.
// Code 1 is for values that are well formed but cannot be met, such as a zero step, too many items
// or a missing file. Code 2 is for a wrong option or value. An empty message checks only the code.
TEST_F(TextCommandTest, RefusalsAndUsageErrors) {
    const std::string words = File("words.txt", "a\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // seq --end 2147483647 from the default start of 1 is refused as too many items, and so is the
    // full 64-bit range. February has no 30th or 31st, so the day range 30-31 names no date.
    const Case cases[] = {
        {{"seq", "--step", "0"}, 1, "间隔值不能为 0"},
        {{"seq", "--end", "2147483647"}, 1, "序列项数过多"},
        {{"seq", "--start", "-9223372036854775808", "--end", "9223372036854775807"},
         1,
         "序列项数过多"},
        {{"random", "--count", "10000001"}, 1, "生成数量过大"},
        {{"time", "--count", "99999999999"}, 1, "生成数量过大"},
        {{"seq", "--step", "x"}, 2, "--step"},
        {{"dedupe", "--kind", "x", words}, 2, "--kind"},
        {{"dedupe", "--fast", "--sep", ",", words}, 2, "极速去重不支持"},
        {{"dedupe", (Temp() / "none.txt").string()},
         1,
         "无法读取文件：" + (Temp() / "none.txt").string() + "（文件不存在）"},
        {{"dedupe", "--fast", Temp().string()}, 1, "（该路径是一个文件夹）"},
        // Bounds outside their field, and ranges holding no real date.
        {{"time", "--month", "13"}, 2, "月的范围只能在 1 到 12 之间：13"},
        {{"time", "--hour", "25-30"}, 2, "时的范围只能在 0 到 23 之间：25-30"},
        {{"time", "--year", "-5"}, 2, "年的范围只能在 1 到 9999 之间：-5"},
        {{"time", "--month", "2", "--day", "30-31"}, 2, "没有 30 日及以后的日子"},
        {{"cross", words, words, words, words, words}, 2, "1 到 4"},
        {{"cross"}, 2, "1 到 4"},
        {{"merge", words, words, "--per-line", "3"}, 2, "--per-line"},
        {{"fill", words}, 2, "--template"},
        {{"seq", "--out-encoding", "latin1"}, 2, "--out-encoding"},
        {{"dedupe", "--encoding", "latin1", words}, 2, "--encoding"},
        {{"nosuch"}, 2, "未知的文本工具"},
        {{"dedupe", "--dir", (Temp() / "nofolder").string()}, 1, ""},
        {{"shuffle", "--seed", "x", "--dir", Temp().string()}, 2, "--seed"},
        {{"dedupe", "--seed", "-1", "--dir", Temp().string(), "--match", "*"}, 2, "--seed"},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = Text(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[0] << " " << outcome.err;
        EXPECT_TRUE(Contains(outcome.err, c.message)) << outcome.err;
        // On any error, stdout stays empty.
        EXPECT_EQ(outcome.out, "") << c.args[0];
    }
}

// The UTF-16 input is built after the FF FE mark by following each ASCII byte with a zero byte,
// and both modes must split its CR LF lines. With --out-encoding unicode the result is the mark,
// the character and the newline as two-byte units, six bytes in all.
TEST_F(TextCommandTest, EncodingsInAndOut) {
    // UTF-16 in the fast mode used to come out as one line with two bytes appended.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("b\r\na\r\nb\r\n")) utf16 += {c, '\0'};
    const std::string u16 = File("u16.txt", utf16);
    EXPECT_EQ(Text({"dedupe", "--fast", u16}).out, "b\na\n");
    EXPECT_EQ(Text({"dedupe", u16}).out, "b\na\n");
    const std::string gbk = File("gbk.txt", "\xD6\xD0\n\xD6\xD0\n");
    EXPECT_EQ(Text({"dedupe", "--fast", gbk}).out, "中\n");
    EXPECT_EQ(Text({"dedupe", "--fast", "--out-encoding", "gbk", gbk}).out, "\xD6\xD0\n");
    EXPECT_EQ(Text({"dedupe", "--out-encoding", "unicode", gbk}).out,
              std::string("\xFF\xFE\x2D\x4E\n\0", 6));
    // --encoding utf8 forces how the file is read; its two a lines dedupe to one.
    EXPECT_EQ(Text({"dedupe", "--encoding", "utf8", File("u8.txt", "a\na")}).out, "a\n");
}

// Several files used to be joined as bytes and decoded as one: UTF-16 and GBK came out as NUL
// bytes and mojibake, and a UTF-8 mark stayed in the first line.
TEST_F(TextCommandTest, FastModeDecodesEachFileOnItsOwn) {
    // Fast dedupe over three files in three encodings gives x and y from the UTF-16 file, then 中
    // from the GBK file, whose x was already seen, then a and b with the mark bytes dropped. In
    // the repeated run, a repeats inside marked.txt, and x and y repeat because u16 is given
    // twice.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("x\r\ny\r\n")) utf16 += {c, '\0'};
    const std::string u16 = File("u16.txt", utf16);
    const std::string gbk = File("gbk.txt", "\xD6\xD0\r\nx\r\n");
    const std::string marked = File("marked.txt",
                                    "\xEF\xBB\xBF"
                                    "a\nb\na\n");
    const CliOutcome mixed = Text({"dedupe", "--fast", u16, gbk, marked});
    EXPECT_EQ(mixed.code, 0) << mixed.err;
    EXPECT_EQ(mixed.out, "x\ny\n中\na\nb\n");
    EXPECT_EQ(Text({"dedupe", "--fast", "--kind", "repeated", marked, u16, u16}).out, "a\nx\ny\n");
    EXPECT_EQ(Text({"dedupe", "--fast", "--out-encoding", "gbk", marked}).out, "a\nb\n");
    EXPECT_EQ(Text({"dedupe", "--fast", "--encoding", "utf8", marked}).out, "a\nb\n");
}

// The binary b.txt is skipped in both dedupe modes and in shuffle: the run exits 1, counts 2 files
// with 1 processed, and writes no result for b.
TEST_F(TextCommandTest, BatchesSkipBinaryFilesAndLinkedResultFolders) {
    const fs::path folder = Temp() / "batch";
    fs::create_directories(folder);
    WriteBytes(folder / "a.txt", "1\n1\n");
    WriteBytes(folder / "b.txt", std::string("\x7F"
                                             "ELF\x02\x01\0\0\n",
                                             9));
    for (const char* tool : {"dedupe", "shuffle"}) {
        for (bool fast : {false, true}) {
            std::vector<std::string> args = {tool, "--dir", folder.string()};
            // shuffle is not run with --fast, so that combination is skipped.
            if (fast && std::string(tool) == "shuffle") continue;
            if (fast) args.push_back("--fast");
            const CliOutcome outcome = Text(args);
            EXPECT_EQ(outcome.code, 1) << tool;
            EXPECT_TRUE(Contains(outcome.out, "总 2 个文件，成功处理 1 个文件")) << outcome.out;
            EXPECT_TRUE(Contains(outcome.err, "b.txt：不是文本文件")) << outcome.err;
            EXPECT_FALSE(fs::exists(folder / "去重打乱结果" / "b.txt"));
        }
    }
    // The result folder as a link to another folder: refused, nothing lands there.
    fs::remove_all(folder / "去重打乱结果");
    fs::remove(folder / "b.txt");
    fs::create_directories(Temp() / "elsewhere");
    // The result folder becomes a symlink to another folder; shuffle refuses it with a message
    // about the link and writes nothing into the target.
    fs::create_directory_symlink(Temp() / "elsewhere", folder / "去重打乱结果");
    const CliOutcome linked = Text({"shuffle", "--dir", folder.string()});
    EXPECT_EQ(linked.code, 1);
    EXPECT_TRUE(Contains(linked.err, "符号链接")) << linked.err;
    EXPECT_TRUE(fs::is_empty(Temp() / "elsewhere"));
}

// Ctrl-C used to be ignored by the batches: "成功处理 6 个文件", exit 0. It stops them now, the
// count says what was written and the file in hand is left out, never half written.
TEST_F(TextCommandTest, CtrlCStopsTheBatches) {
    // Ctrl-C during a batch must give exit 1 and 已中断. The stdout count must match the result files
    // actually present, and each of those files must be complete.
    const fs::path folder = Temp() / "batch";
    fs::create_directories(folder);
    WriteBytes(folder / "a.txt", "1\n1\n");
    std::string many;
    // Three files of 1.5 million lines make the run long enough to interrupt after a.txt is done.
    for (int i = 0; i < 1500000; ++i) many += "line" + std::to_string(i) + "\n";
    for (const char* name : {"b.txt", "c.txt", "d.txt"}) WriteBytes(folder / name, many);
    const fs::path results = folder / "去重打乱结果";
    const std::string outPath = (Temp() / "out.txt").string();
    const std::string errPath = (Temp() / "err.txt").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execl(PROSELOOM_CLI_PATH, PROSELOOM_CLI_PATH, "text", "shuffle", "--dir", folder.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls every 10 ms for up to 3000 tries, about 30 s, until a.txt's result exists, then sends
    // SIGINT.
    for (int i = 0; i < 3000 && !fs::exists(results / "a.txt"); ++i) ::usleep(10 * 1000);
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(Contains(ReadBytes(errPath), "已中断")) << ReadBytes(errPath);
    // Items are joined by CR LF with none after the last. So a.txt's two lines become 1\r\n1, 4
    // bytes, and a big file grows by one byte per line, minus the final 2.
    const std::vector<std::string> written = FileNames(results);
    EXPECT_LT(written.size(), 4u);
    EXPECT_TRUE(Contains(ReadBytes(outPath),
                         "总 4 个文件，成功处理 " + std::to_string(written.size()) + " 个文件"))
        << ReadBytes(outPath);
    // Items joined by CR LF, none after the last: each result is whole.
    for (const std::string& name : written)
        EXPECT_EQ(fs::file_size(results / name), name == "a.txt" ? 4u : many.size() + 1500000 - 2)
            << name;
}

// A folder at b.txt's result path makes that write fail. Fast dedupe counts a.txt and b.txt but
// reports only a.txt as processed, and names b.txt in stderr; c.log is not picked by the default
// match. a.txt's two 1 lines dedupe to 1\r\n.
TEST_F(TextCommandTest, BatchCountsOnlyCompleteWrites) {
    const fs::path folder = Temp() / "batch";
    fs::create_directories(folder / "去重打乱结果" / "b.txt" / "x");  // blocks b's result
    WriteBytes(folder / "a.txt", "1\n1\n");
    WriteBytes(folder / "b.txt", "2\n");
    WriteBytes(folder / "c.log", "3\n3\n");
    CliOutcome outcome = Text({"dedupe", "--fast", "--dir", folder.string()});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_TRUE(Contains(outcome.out, "总 2 个文件，成功处理 1 个文件")) << outcome.out;
    EXPECT_TRUE(Contains(outcome.err, "b.txt")) << outcome.err;
    EXPECT_EQ(ReadBytes(folder / "去重打乱结果" / "a.txt"), "1\r\n");
    // With the blocking folder gone, *.LOG matches c.log only because of --ignore-case; shuffle
    // keeps both lines, joined by CR LF.
    fs::remove_all(folder / "去重打乱结果" / "b.txt");
    outcome = Text({"shuffle", "--dir", folder.string(), "--match", "*.LOG", "--ignore-case"});
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_TRUE(Contains(outcome.out, "总 1 个文件，成功处理 1 个文件")) << outcome.out;
    EXPECT_EQ(ReadBytes(folder / "去重打乱结果" / "c.log"), "3\r\n3");
    // Without --ignore-case, *.LOG matches nothing and the run exits 1.
    EXPECT_EQ(Text({"dedupe", "--dir", folder.string(), "--match", "*.LOG"}).code, 1);
}

// The same seed gives the same order; nine one-digit lines with their newlines make 18 bytes. A
// text tool given --home does not create that folder. Every tool's --help exits 0 and mentions
// text <tool>.
TEST_F(TextCommandTest, SeedsRepeatAndNoDataFolderIsMade) {
    const std::string list = File("list.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    const CliOutcome first = Text({"shuffle", "--seed", "7", list});
    EXPECT_EQ(Text({"shuffle", "--seed", "7", list}).out, first.out);
    EXPECT_EQ(first.out.size(), 18u);
    const CliOutcome outcome = RunWords({"--home", Home().string(), "text", "seq", "--end", "2"});
    EXPECT_EQ(outcome.code, 0);
    EXPECT_FALSE(fs::exists(Home()));
    for (const char* tool :
         {"dedupe", "shuffle", "cross", "merge", "anchor", "fill", "random", "seq", "time"}) {
        const CliOutcome help = Text({tool, "--help"});
        EXPECT_EQ(help.code, 0) << tool;
        EXPECT_TRUE(Contains(help.out, std::string("text ") + tool)) << tool;
    }
}

// With no file, or with -, dedupe reads stdin.
TEST_F(TextCommandTest, StdinAndStreamingThroughThePipe) {
    const std::string sevens = File("sevens.txt", kSevens);
    EXPECT_EQ(RunPiped({"dedupe", "--fast"}, sevens).out, "777\n123\n321\n222\n333\n555\n655\n");
    EXPECT_EQ(RunPiped({"dedupe", "--kind", "unique", "-"}, sevens).out, "123\n333\n555\n655\n");
    // Four groups of 1,000 words are 10^12 phrases: they stream, the first come at once, and a
    // reader that stops early ends the run.
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "w" + std::to_string(i) + "\n";
    const std::string group = File("group.txt", thousand);
    // Reading stops after 65536 bytes. The first 27 bytes are three 9-byte lines, and the exit
    // code is non-zero because the pipe closed while the child was writing.
    const Piped piped = RunPiped({"cross", group, group, group, group}, "/dev/null", 1 << 16);
    EXPECT_EQ(piped.out.substr(0, 27), "w0w0w0w0\nw0w0w0w1\nw0w0w0w2\n");
    EXPECT_NE(piped.code, 0);  // the pipe closed under it: never "done"
}

// SIGINT during a stream ends it with exit 1 and exactly 已中断 in stderr.
TEST_F(TextCommandTest, CtrlCStopsAStreamAndIsNoSuccess) {
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "w" + std::to_string(i) + "\n";
    const std::string group = File("group.txt", thousand);
    const std::string errPath = (Temp() / "err.txt").string();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execl(PROSELOOM_CLI_PATH, PROSELOOM_CLI_PATH, "text", "cross", group.c_str(),
                group.c_str(), group.c_str(), group.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // 10^12 phrases: once the first ones arrive the command is running (its Ctrl-C handler is
    // in place, however slowly a loaded machine started it) and far from done.
    char buffer[65536];
    ASSERT_GT(::read(pipeEnds[0], buffer, sizeof buffer), 0);
    ::kill(pid, SIGINT);
    // Draining keeps the child from blocking on a full pipe after SIGINT, and the loop ends at EOF
    // once it exits.
    while (::read(pipeEnds[0], buffer, sizeof buffer) > 0) {
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(errPath), "已中断\n");
}

}  // namespace
}  // namespace proseloom
