/*
 * Drives the "web" command line through RunWords against a LoopbackServer on the local machine and
 * checks its exit codes: 0 on success, 1 when a fetch fails and 2 for bad usage. Each test
 * registers routes on the fixture's server before running the commands that request them. The
 * fetch test shows GBK bytes coming back as UTF-8 text. The complete test shows relative links
 * being rewritten against a base address.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "core/textio/text_files.h"
#include "loopback_server.h"
#include "support_cli.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class WebCommandTest : public CliTest {
protected:
    // Puts "web" in front so each test passes only the subcommand and its options; words is taken
    // by value, so the caller's vector is left as it was.
    static CliOutcome Web(std::vector<std::string> words) {
        words.insert(words.begin(), "web");
        return RunWords(words);
    }
    // Each test has its own server, and server.Url builds addresses on it.
    LoopbackServer server;
};

TEST_F(WebCommandTest, FetchPrintsThePage) {
    // The body is GB18030 bytes while the header names gbk, so the UTF-8 output expected below
    // shows that the page was decoded and not copied through.
    server.Serve("/d/p.html", Route{.headers = {{"Content-Type", "text/html; charset=gbk"}},
                                    .body = Utf8ToGb18030("<a href=\"x.html\">中文</a>")});
    const CliOutcome plain = Web({"fetch", server.Url("/d/p.html")});
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.out, "<a href=\"x.html\">中文</a>");
    const CliOutcome completed =
        Web({"fetch", server.Url("/d/p.html"), "--complete-relative", "--transport", "worker"});
    // With --complete-relative, x.html on the page /d/p.html becomes /d/x.html on the same server.
    EXPECT_EQ(completed.out, "<a href=\"" + server.Url("/d/x.html") + "\">中文</a>");
    // at(1) is the second request, the one made with the worker transport; the plain fetch made
    // the first.
    EXPECT_EQ(server.Requests().at(1).Header("Accept-Language"), "zh-cn");
}

TEST_F(WebCommandTest, FetchFailuresExitOne) {
    server.Serve("/big", Route{.body = std::string(5000, 'b')});
    server.Serve("/empty", Route{});
    server.Serve("/slow", Route{.body = "late", .delayMs = 2000});
    // The 5000-byte body is over the 1000-byte cap, so nothing is printed and the error names the
    // limit.
    const CliOutcome big = Web({"fetch", server.Url("/big"), "--max-bytes", "1000"});
    EXPECT_EQ(big.code, 1);
    EXPECT_EQ(big.out, "");
    EXPECT_TRUE(Contains(big.err, "1000 字节")) << big.err;
    // An empty Route serves an empty body, which exits 1.
    EXPECT_EQ(Web({"fetch", server.Url("/empty")}).code, 1);
    // The 2000 ms delay outlasts the 200 ms timeout.
    EXPECT_EQ(Web({"fetch", server.Url("/slow"), "--timeout-ms", "200"}).code, 1);
    EXPECT_EQ(Web({"fetch", "ftp://127.0.0.1/"}).code, 1);
}

TEST_F(WebCommandTest, BadUsageExitsTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"fetch"},
        {"fetch", "a", "b"},
        {"fetch", "x", "--encoding", "latin1"},
        {"fetch", "x", "--transport", "socket"},
        {"fetch", "x", "--timeout-ms", "-5"},
        {"fetch", "x", "--max-bytes", "lots"},
        {"complete"},
        {"nothing"},
    };
    // words[0] labels the failing case in the message.
    for (const auto& words : cases) EXPECT_EQ(Web(words).code, 2) << words[0];
}

TEST_F(WebCommandTest, CompleteReadsAFile) {
    const std::filesystem::path file = Temp() / "page.html";
    // Mixes double and single quotes with a ../ path and a root-relative path.
    WriteBytes(file, "<img src=\"../i.png\"><a href='/r.html'>");
    const CliOutcome result =
        Web({"complete", "--base", "https://h.com/a/b/p.html", "--in", file.string()});
    EXPECT_EQ(result.code, 0) << result.err;
    // ../i.png against /a/b/p.html climbs one level to /a/i.png, and /r.html replaces the whole
    // path.
    EXPECT_EQ(result.out, "<img src=\"https://h.com/a/i.png\"><a href='https://h.com/r.html'>");
}

}  // namespace
}  // namespace proseloom
