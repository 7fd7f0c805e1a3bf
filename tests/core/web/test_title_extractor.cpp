/*
 * Tests for page-title extraction. A TitleTemplate fills named elements (<标题>, <网址>, <关键词>, <描述>,
 * <H2>) and raw tag specs from a page, and cleans each value before putting it in the template.
 * Helpers trim input addresses and choose a fetch transport. RunTitleExtraction pulls input lines
 * through hooks, fetches the pages with the given number of jobs, writes one output line for each
 * input line in input order, and reports failures with their line numbers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/web/title_extractor.h"
#include "loopback_server.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;

// The title spans several lines with tabs. The meta names differ in case and attribute order, and
// one content value holds an entity. The h2 has an inner tag, and the rs div holds a link.
constexpr std::string_view kPage =
    "<html><head>\n  <title>\n    第一行\n\t  第二行  \n  </title>\n"
    "<meta name=\"Keywords\" content=\"K1,K2\">\n"
    "<META content='D &amp; more' NAME=description>\n</head>\n"
    "<body><h2 class=x>H<b>2</b></h2><div id=rs><a href=1>链接</a></div></body></html>";

TEST(TitleTemplate, DefaultTemplateReadsEveryElement) {
    TitleTemplate tmpl{kDefaultTitleTemplate};
    EXPECT_EQ(tmpl.Elements(),
              (std::vector<std::string>{"<H2>", "<标题>", "<网址>", "<关键词>", "<描述>"}));
    // The title's lines are joined with the whitespace around them removed, the <b> inside the h2
    // is dropped, and &amp; is decoded.
    EXPECT_EQ(tmpl.LineFor(kPage, "a.example/x"), "H2《第一行第二行》a.example/x|K1,K2|D & more");
}

TEST(TitleTemplate, ElementsByTagSpecAndMissingOnes) {
    TitleTemplate tmpl{"<div id=rs>;<h1>;<a>;<网址>;<网址>"};
    // <div id=rs> yields its link text and <a> the first anchor. The missing <h1> gives an empty
    // value, and <网址> is filled each time it appears.
    EXPECT_EQ(tmpl.LineFor(kPage, "u"), "链接;;链接;u;u");
    // A page that could not be read keeps the fixed text and the address.
    EXPECT_EQ(tmpl.LineFor("", "u"), ";;;u;u");
    // A value that reads like an element is not replaced again.
    TitleTemplate twice{"<h1>|<网址>"};
    // The h1 text decodes to <网址>, but that value is not itself replaced by the address.
    EXPECT_EQ(twice.LineFor("<h1>&lt;网址&gt;</h1>", "u"), "<网址>|u");
}

TEST(TitleTemplate, CleaningJoinsLinesAndDropsTagsAndEntities) {
    TitleTemplate tmpl{""};
    // Each line is trimmed and the lines are joined with no separator. Spaces inside a line stay.
    // Tags are removed and entities decoded, and a trailing full-width space is trimmed while an
    // inner one is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"  a\r\n   b  \r\n\r\n\tc ", "abc"},
        {"<p>x</p>&lt;y&gt;\u3000z\u3000", "x<y>\u3000z"},
        {"one two", "one two"},
        {"", ""},
    };
    for (const auto& [value, cleaned] : cases) EXPECT_EQ(tmpl.Clean(value), cleaned) << value;
}

TEST(TitleAddressOfLine, RemovesHalfAndFullWidthSpaces) {
    // Half-width and full-width spaces are removed anywhere in the address, not only at the ends.
    EXPECT_EQ(TitleAddressOfLine(" http://a b\u3000/c "), "http://ab/c");
    EXPECT_EQ(TitleAddressOfLine("\u3000 "), "");
}

TEST(TitleTransportFor, ByClickAndScheme) {
    EXPECT_EQ(TitleTransportFor("https://a/", false), FetchTransport::XmlRequest);
    EXPECT_EQ(TitleTransportFor("HTTPS://a/", false), FetchTransport::RequestObject);
    EXPECT_EQ(TitleTransportFor("http://a/", false), FetchTransport::RequestObject);
    EXPECT_EQ(TitleTransportFor("http://a/", true), FetchTransport::Worker);
}

class TitleRunTest : public ::testing::Test {
protected:
    // nextLine hands out the input lines one by one and then nullopt, which ends the run. jobs
    // sets how many pages may be fetched at once.
    TitleRunSummary Run(std::vector<std::string> input, int jobs = 1,
                        std::function<bool()> stop = {}) {
        settings.limits.timeoutMs = 5000;
        settings.jobs = jobs;
        std::size_t next = 0;
        TitleRunHooks hooks;
        hooks.nextLine = [&]() -> std::optional<std::string> {
            if (next == input.size()) return std::nullopt;
            return input[next++];
        };
        hooks.writeLine = [&](const std::string& line) { lines.push_back(line); };
        hooks.failed = [&](const TitleFailure& failure) { failures.push_back(failure); };
        hooks.stopped = std::move(stop);
        return RunTitleExtraction(settings, hooks);
    }

    LoopbackServer server;
    TitleRunSettings settings;
    std::vector<std::string> lines;
    std::vector<TitleFailure> failures;
};

TEST_F(TitleRunTest, AFailedPageKeepsItsLineAndIsCountedAndListed) {
    server.Serve("/ok", Route{.body = "<title>好</title>"});
    settings.templateText = "<标题>|<网址>";
    // No server listens on the unused port, so the connection to this address fails.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/gone";
    const TitleRunSummary summary = Run({server.Url("/ok"), " ", refused, server.Url("/ok")});
    EXPECT_EQ(lines, (std::vector<std::string>{"好|" + server.Url("/ok"), "", "|" + refused,
                                               "好|" + server.Url("/ok")}));
    EXPECT_EQ(summary.lines, 4u);
    EXPECT_EQ(summary.fetched, 2u);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_FALSE(summary.stopped);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line, 3u);
    EXPECT_EQ(failures[0].address, refused);
    EXPECT_FALSE(failures[0].message.empty());
}

TEST_F(TitleRunTest, ManyInFlightStillWriteInInputOrder) {
    server.Serve("/n", [](const testing::ServedRequest& request) {
        const int n = std::atoi(request.target.substr(request.target.find('=') + 1).c_str());
        // Delays of 0, 30, 60 or 90 ms by n % 4 make replies finish out of order across 6 jobs.
        // Blank lines follow inputs 0, 5, 10, 15 and 20.
        return Route{.body = "<title>" + std::to_string(n) + "</title>", .delayMs = (n % 4) * 30};
    });
    settings.templateText = "<标题>";
    std::vector<std::string> input;
    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i) {
        input.push_back(server.Url("/n?i=" + std::to_string(i)));
        expected.push_back(std::to_string(i));
        if (i % 5 == 0) {
            input.push_back("");
            expected.push_back("");
        }
    }
    const TitleRunSummary summary = Run(input, 6);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(summary.fetched, 24u);
    EXPECT_EQ(summary.failed, 0u);
}

TEST_F(TitleRunTest, StopEndsTheRunAfterTheCurrentLine) {
    server.Serve("/ok", Route{.body = "<title>t</title>"});
    settings.templateText = "<标题>";
    // With one job, stop is seen after the first line is written, so only one request is made.
    const TitleRunSummary summary = Run({server.Url("/ok"), server.Url("/ok"), server.Url("/ok")},
                                        1, [this] { return !lines.empty(); });
    EXPECT_EQ(lines, (std::vector<std::string>{"t"}));
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
}  // namespace proseloom
