/*
 * Checks "web longtail" and "web thesaurus" against fake search-engine and thesaurus pages served
 * by a LoopbackServer. SetUp registers an HTML route for the baidu engine and a JSON route for the
 * taobao engine and writes a seeds file, so every test starts from the same engines and seeds.
 * Engines may be named in Chinese or English. Their base addresses come from --engine-base, or
 * else from the settings file under Home(). Phrases print as seed, tab, phrase, and each seed's
 * phrases are also written to a file under a 长尾词 folder.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "core/textio/text_files.h"
#include "loopback_server.h"
#include "support_cli.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;
using testing::ServedRequest;

class WebLongTailTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The handler decides from the request target: only a target with that encoded text and
        // under 30 bytes gets the three links. Longer queries, such as those for found phrases,
        // get an empty rs block, so the crawl ends.
        server.Serve("/bd/s", [](const ServedRequest& request) {
            const bool seed = request.target.find("%E5%A5%B3%E8%A3%85") != std::string::npos &&
                              request.target.size() < 30;
            Route route;
            route.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            route.body = "<div id=content_left></div><div id=rs>" +
                         std::string(seed ? "<a>女装夏季</a><a>男鞋</a><a>装女</a>" : "") +
                         "</div>";
            return route;
        });
        server.Serve("/tb/search",
                     Route{.body = "{\"words\":[{\"text\":\"\\u5973\\u88c5\\u6dd8\"}]}"});
        // The seed is listed twice, yet the output below has each phrase once.
        WriteBytes(Temp() / "seeds.txt", "女装\n女装\n");
    }

    LoopbackServer server;
};

TEST_F(WebLongTailTest, PrintsEachPhraseAndWritesTheSeedsFile) {
    const CliOutcome run = Run({"web", "longtail", "--keywords", (Temp() / "seeds.txt").string(),
                                "--engines", "百度,taobao", "--delay", "0", "--no-fuzzy",
                                "--engine-base", "baidu=" + server.Url("/bd"), "--engine-base",
                                "淘宝=" + server.Url("/tb"), "--out-dir", Temp().string()});
    EXPECT_EQ(run.code, 0) << run.err;
    // With --no-fuzzy, 装女 is dropped; 男鞋 does not hold the seed and is dropped in every run.
    EXPECT_EQ(run.out, "女装\t女装夏季\n女装\t女装淘\n");
    // Read back as GB18030 with CRLF line ends.
    EXPECT_EQ(Gb18030ToUtf8(ReadBytes(Temp() / "长尾词" / "女装.txt")), "女装夏季\r\n女装淘\r\n");
}

TEST_F(WebLongTailTest, DefaultsToTheDataFolderAndTellsUnknownPages) {
    // The page has neither expected block, so the command reports an unrecognised page format but
    // still exits 0.
    server.Serve("/x/s", Route{.body = "<html>captcha</html>"});
    const CliOutcome run =
        Run({"web", "longtail", "--keywords", (Temp() / "seeds.txt").string(), "--engines", "baidu",
             "--delay", "0", "--levels", "1", "--engine-base", "baidu=" + server.Url("/x")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("页面格式无法识别：百度"), std::string::npos) << run.err;
    // Without --out-dir, the files land under Home().
    EXPECT_TRUE(std::filesystem::exists(Home() / "长尾词" / "女装.txt"));
}

// The services the windows were pointed at in the settings are the command line's too.
TEST_F(WebLongTailTest, TakesTheServicesFromTheSavedSettings) {
    // The thesaurus route this test's 绿 query is expected to reach.
    server.Serve("/jfyc/result_lv.html",
                 Route{.body = "【词语】绿<div class=\"text_area14\"><strong>近义词：</strong>青"
                               "</p><strong>反义词：</strong>红</p></div>"});
    // The addresses are saved before the command runs, so the command reads them from this file at
    // start.
    SettingsFile settings;
    ASSERT_TRUE(settings.Open(SettingsFilePath(Home().string())));
    settings.SetSection("长尾词采集器");
    settings.WriteTextKey("百度地址", server.Url("/bd"));
    settings.SetSection("中文词库查询器");
    settings.WriteTextKey("网站地址", server.Url(""));
    const CliOutcome run = Run({"web", "longtail", "--keywords", (Temp() / "seeds.txt").string(),
                                "--engines", "baidu", "--delay", "0", "--levels", "1"});
    EXPECT_EQ(run.code, 0) << run.err;
    // Without --no-fuzzy, 装女 is kept.
    EXPECT_EQ(run.out, "女装\t女装夏季\n女装\t装女\n");
    const CliOutcome query = Run({"web", "thesaurus", "绿"});
    EXPECT_EQ(query.code, 0) << query.err;
    // Fields are the word, its synonyms, its antonyms and an empty last field.
    EXPECT_EQ(query.out, "绿\t青\t红\t\n");
}

TEST_F(WebLongTailTest, BadUsageExitsTwo) {
    const std::string seeds = (Temp() / "seeds.txt").string();
    const std::vector<std::vector<std::string>> cases = {
        {"web", "longtail"},
        {"web", "longtail", "--keywords", seeds, "--engines", "bing"},
        {"web", "longtail", "--keywords", seeds, "--engines", ","},
        {"web", "longtail", "--keywords", seeds, "--levels", "x"},
        {"web", "longtail", "--keywords", seeds, "--delay", "-1"},
        {"web", "longtail", "--keywords", seeds, "--engine-base", "baidu"},
    };
    // words.back() is the offending value.
    for (const auto& words : cases) EXPECT_EQ(Run(words).code, 2) << words.back();
}

}  // namespace
}  // namespace proseloom

namespace proseloom {
namespace {

// Uses the same fixture as the tests above.
TEST_F(WebLongTailTest, ThesaurusPrintsOneLinePerWord) {
    server.Serve("/jfyc/result_lv1.html",
                 Route{.body = "【词语】绿<div class=\"text_area14\"><strong>近义词：</strong>青  "
                               "碧</p><strong>反义词：</strong>红</p></div>"});
    const CliOutcome run = Run(
        {"web", "thesaurus", "绿|x", "--site", server.Url(""), "--template", "#查询词#{#结果词#}"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The two synonyms, separated by two spaces on the page, come out joined by |, and the
    // template wraps each list as 绿{...}; the last field is 绿{} with nothing in it.
    EXPECT_EQ(run.out, "绿\t绿{青|碧}\t绿{红}\t绿{}\n");
    EXPECT_NE(run.err.find("没有拼音，已跳过：x"), std::string::npos);
}

}  // namespace
}  // namespace proseloom
