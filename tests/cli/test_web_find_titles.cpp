/*
 * Runs the "web find" and "web titles" subcommands on input files written into the fixture's temp
 * folder. find picks pieces out of an HTML file either by a spec tag or by a tag list, optionally
 * printing one attribute. titles fetches each address of a list from a LoopbackServer and fills a
 * template for every line. Exit codes follow one scheme: 0 done, 1 when nothing is found or some
 * line failed, 2 for bad usage.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "support_cli.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;

class WebFindTitlesTest : public CliTest {
protected:
    CliOutcome Web(std::vector<std::string> words) {
        words.insert(words.begin(), "web");
        return RunWords(words);
    }
    // Writes text to Temp()/name and returns the path as a string for --in.
    std::string WriteInput(const std::string& name, const std::string& text) {
        const std::filesystem::path file = Temp() / name;
        WriteBytes(file, text);
        return file.string();
    }
    LoopbackServer server;
};

TEST_F(WebFindTitlesTest, FindBySpecTagsAndAttribute) {
    // Tag names differ in case and attribute values are quoted or bare, so matching is checked
    // across both.
    const std::string page = WriteInput(
        "p.html",
        "<div id=rs><div>内</div><a href=\"/1\">一</a></div><IMG src=a.png><a href=/2>二</a>");
    const CliOutcome spec = Web({"find", "--in", page, "--spec", "<div id=rs>"});
    EXPECT_EQ(spec.code, 0) << spec.err;
    // The spec returns the whole element, nested div included, up to its own closing tag.
    EXPECT_EQ(spec.out, "<div id=rs><div>内</div><a href=\"/1\">一</a></div>\n");
    const CliOutcome links = Web({"find", "--in", page, "--tags", "a|img", "--attribute", "href"});
    // With --attribute only href values are printed; the IMG has no href and gives no line.
    EXPECT_EQ(links.out, "/1\n/2\n");
    const CliOutcome all = Web({"find", "--in", page, "--tags", "img"});
    // The tag is printed as the page wrote it, uppercase kept.
    EXPECT_EQ(all.out, "<IMG src=a.png>\n");
    // The page has no h1, so this exits 1.
    EXPECT_EQ(Web({"find", "--in", page, "--spec", "<h1>"}).code, 1);
    // Giving neither --spec nor --tags is a usage error, and so is giving both.
    EXPECT_EQ(Web({"find", "--in", page}).code, 2);
    EXPECT_EQ(Web({"find", "--in", page, "--spec", "<a>", "--tags", "a"}).code, 2);
}

TEST_F(WebFindTitlesTest, TitlesKeepFailedLinesListThemAndExitOne) {
    server.Serve("/a", Route{.body = "<title> 甲 </title><meta name=keywords content=k>"});
    // Nothing listens on this port, so the connection is refused.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/x";
    const std::string list = WriteInput(
        "list.txt", server.Url("/a") + "\r\n\r\n" + refused + "\r\n" + server.Url("/a") + "\r\n");
    const CliOutcome out =
        Web({"titles", "--in", list, "--template", "<标题>,<关键词>,<网址>", "--jobs", "3"});
    EXPECT_EQ(out.code, 1);
    // Even with 3 jobs, output keeps one line per input line in input order: the blank line stays
    // empty and the failed address still gets a line with empty title and keywords. The spaces
    // around 甲 are trimmed.
    EXPECT_EQ(out.out, "甲,k," + server.Url("/a") + "\n\n,," + refused + "\n甲,k," +
                           server.Url("/a") + "\n");
    EXPECT_NE(out.err.find("第 3 行读取失败：" + refused), std::string::npos) << out.err;
    EXPECT_NE(out.err.find("失败 1 个"), std::string::npos) << out.err;
    const std::string good = WriteInput("good.txt", server.Url("/a") + "\n");
    const CliOutcome ok = Web({"titles", "--in", good, "--template", "<标题>"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "甲\n");
}

TEST_F(WebFindTitlesTest, TitlesBadUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"titles", "--jobs", "0"},
        {"titles", "--interval-ms", "-1"},
        {"titles", "--encoding", "big5"},
        {"titles", "extra"},
    };
    // words[1] is the option under test.
    for (const auto& words : cases) EXPECT_EQ(Web(words).code, 2) << words[1];
    // A missing input file exits 1, not 2.
    EXPECT_EQ(Web({"titles", "--in", (Temp() / "none.txt").string()}).code, 1);
}

}  // namespace
}  // namespace proseloom
