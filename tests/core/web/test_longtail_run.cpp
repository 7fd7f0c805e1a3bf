/*
 * End-to-end tests of RunLongTail against a loopback server that plays two engines, Baidu under
 * /bd and Haosou under /hs. Each engine route looks up the requested word in its Answers map and
 * serves a page in that engine's layout, with the planted phrases as links. The fixture points the
 * engine profiles at the server, turns off the delay, and records every collected phrase and
 * warning through the hooks. Tests then compare the per-seed files (GB18030 with CRLF line ends),
 * the server's request log and the returned report.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/web/longtail_files.h"
#include "core/web/longtail_run.h"
#include "loopback_server.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;
using testing::ServedRequest;
using testing::TempFolder;
using Phrases = std::vector<std::string>;
using Answers = std::map<std::string, Phrases>;  // word -> planted suggestions

// Turns each %XX into its byte, so multi-byte UTF-8 words in request targets come back whole.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The word is everything after the first '=' in the target. Without one the word is empty, and the
// engine route serves a page with no links.
std::string WordOf(const ServedRequest& request) {
    const std::size_t equals = request.target.find('=');
    return equals == std::string::npos ? "" : PercentDecoded(request.target.substr(equals + 1));
}

std::string Links(const Phrases& phrases) {
    std::string html;
    for (const std::string& phrase : phrases) html += "<a href=\"/s?x\">" + phrase + "</a>\n";
    return html;
}

// Two engines on the loopback server: result pages shaped as each engine's.
class LongTailRun : public ::testing::Test {
protected:
    // Both pages carry the engine's normal-results marker plus a div with id rs that holds the
    // links. On the Baidu page the links sit inside a table, so the parser must find them below
    // the block's top level.
    void SetUp() override {
        ServeEngine(
            "/bd/s",
            [this](const Phrases& p) {
                return "<html><div id=\"content_left\">r</div><div id=\"rs\"><table><tr><th>" +
                       Links(p) + "</th></tr></table></div></html>";
            },
            m_baidu);
        ServeEngine(
            "/hs/s",
            [this](const Phrases& p) {
                return "<ul class=\"result\"></ul><div id='rs'><div class=x>" + Links(p) +
                       "</div></div>";
            },
            m_haosou);
        // Only the address parts are set, so path, encoding and the other parts keep their
        // built-in values.
        const std::map<std::string, std::string> settings = {{"百度地址", m_server.Url("/bd")},
                                                             {"好搜地址", m_server.Url("/hs")}};
        const SettingLookup lookup = [settings](const std::string& key) {
            const auto found = settings.find(key);
            return found == settings.end() ? std::nullopt
                                           : std::optional<std::string>(found->second);
        };
        m_options.engines = {EngineProfileFrom(LongTailEngine::Baidu, lookup),
                             EngineProfileFrom(LongTailEngine::Haosou, lookup)};
        m_options.delaySeconds = 0;
        m_options.folder = (m_temp.Path() / kLongTailFolderName).string();
        m_options.limits.timeoutMs = 5000;
        m_hooks.phrase = [this](const std::string& seed, const std::string& phrase) {
            m_seen.push_back(seed + "\t" + phrase);
        };
        m_hooks.warning = [this](const Status& warning) {
            m_warnings.push_back(warning.Message());
        };
    }

    // answers is captured by reference, so a test may change m_baidu or m_haosou after SetUp and
    // before Run.
    void ServeEngine(const std::string& path, std::function<std::string(const Phrases&)> page,
                     Answers& answers) {
        m_server.Serve(path, [page, &answers](const ServedRequest& request) {
            Route route;
            route.headers = {{"Content-Type", "text/html; charset=utf-8"}};
            const auto found = answers.find(WordOf(request));
            route.body = page(found == answers.end() ? Phrases{} : found->second);
            return route;
        });
    }

    // A missing file returns a marker line, so the comparison shows it instead of failing
    // silently. The check below passes only if every line already ends in CRLF.
    Phrases FileLines(const std::string& seed) const {
        const auto bytes = ReadFileBytes(m_options.folder + "/" + LongTailFileName(seed));
        if (!bytes) return {"<no file>"};
        EXPECT_EQ(ToCrLf(Gb18030ToUtf8(*bytes)), Gb18030ToUtf8(*bytes));
        return SplitLines(Gb18030ToUtf8(*bytes));
    }

    // The first four characters of the target, /bd/ or /hs/, tag which engine was asked for the
    // word.
    std::vector<std::string> SearchedWords() const {
        std::vector<std::string> words;
        for (const ServedRequest& request : m_server.Requests())
            words.push_back(request.target.substr(0, 4) + WordOf(request));
        return words;
    }

    LongTailReport Run(const Phrases& seeds) { return RunLongTail(seeds, m_options, m_hooks); }

    LoopbackServer m_server;
    TempFolder m_temp;
    // The chain from 女装 reaches three levels, and 女装不该被找到 would appear only if a level-3 phrase
    // were searched. 男鞋 fails the must-contain rule. 女鞋 also suggests 女装夏季, which does not contain
    // 女鞋 and is rejected for that seed.
    Answers m_baidu = {{"女装", {"女装夏季", "女装品牌", "男鞋"}},
                       {"女装夏季", {"女装夏季新款"}},
                       {"女装品牌", {"女装品牌排行"}},
                       {"女装夏季新款", {"女装夏季新款2026"}},
                       {"女装夏季新款2026", {"女装不该被找到"}},
                       {"女鞋", {"女鞋品牌", "女装夏季"}}};
    // 女装品牌 duplicates a Baidu phrase, and 装女 passes only through fuzzy matching.
    Answers m_haosou = {{"女装", {"女装品牌", "装女"}}, {"女装夏季", {"女装夏季连衣裙"}}};
    LongTailOptions m_options;
    LongTailHooks m_hooks;
    Phrases m_seen;
    Phrases m_warnings;
};

// The expected file is filled level by level, with each word asked on Baidu and then Haosou. Level
// 1 gives 女装夏季 and 女装品牌 (男鞋 is rejected); Haosou's 女装品牌 is a repeat, and its 装女 is new. Level 2
// gives 女装夏季新款 and 女装夏季连衣裙 from 女装夏季, then 女装品牌排行. Level 3 adds 女装夏季新款2026. That makes 7 phrases
// for 女装, plus 1 for 女鞋, for 8 in all.
TEST_F(LongTailRun, ThreeLevelsOverTwoEnginesCollectExactlyThePlantedPhrases) {
    const LongTailReport report = Run({"女装", "女鞋"});
    const Phrases women = {"女装夏季",        "女装品牌",       "装女",
                           "女装夏季新款",    "女装夏季连衣裙", "女装品牌排行",
                           "女装夏季新款2026"};
    EXPECT_EQ(FileLines("女装"), women);
    EXPECT_EQ(FileLines("女鞋"), (Phrases{"女鞋品牌"}));
    ASSERT_EQ(m_seen.size(), 8u);
    EXPECT_EQ(m_seen.front(), "女装\t女装夏季");
    EXPECT_EQ(m_seen.back(), "女鞋\t女鞋品牌");
    EXPECT_EQ(report.collected, 8);
    EXPECT_EQ(report.seeds, 2);
    EXPECT_FALSE(report.stopped);
    EXPECT_TRUE(m_warnings.empty());
    // Level 3 phrases are collected but never searched; each word once per engine.
    const auto words = SearchedWords();
    EXPECT_EQ(std::count(words.begin(), words.end(), "/bd/女装夏季新款2026"), 0);
    EXPECT_EQ(std::count(words.begin(), words.end(), "/bd/女装夏季"), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), "/hs/女装品牌"), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_options.folder),
                            std::filesystem::directory_iterator()),
              2);
}

// With levels 0, only the seed itself is searched, once on each engine.
TEST_F(LongTailRun, OneLevelSearchesOnlyTheSeeds) {
    m_options.levels = 0;
    Run({"女装"});
    EXPECT_EQ(FileLines("女装"), (Phrases{"女装夏季", "女装品牌", "装女"}));
    EXPECT_EQ(m_server.RequestCount(), 2u);
}

// Include 夏|男 keeps 女装夏季 and 男鞋 and drops 女装品牌 and 装女. On level 2, exclude 新款 drops 女装夏季新款, and 男鞋
// is searched but yields nothing.
TEST_F(LongTailRun, FiltersDecideWhatIsKept) {
    m_options.filters.include = true;
    m_options.filters.includeWords = "夏|男";
    m_options.filters.exclude = true;
    m_options.filters.excludeWords = "新款";
    m_options.filters.mustContain = false;
    Run({"女装"});
    EXPECT_EQ(FileLines("女装"), (Phrases{"女装夏季", "男鞋", "女装夏季连衣裙"}));
}

// 女装 reaches 2 phrases on Baidu, and Haosou is still asked for the same word. The count is 2
// requests for 女装 plus 4 for 女鞋 and 女鞋品牌, which makes 6.
TEST_F(LongTailRun, MaximumEndsTheSeedAndTheNextSeedStarts) {
    m_options.maximum = 2;
    Run({"女装", "女鞋"});
    EXPECT_EQ(FileLines("女装"), (Phrases{"女装夏季", "女装品牌"}));
    EXPECT_EQ(FileLines("女鞋"), (Phrases{"女鞋品牌"}));
    // 女装 ended after its first word; 女鞋 went on to its second level.
    EXPECT_EQ(m_server.RequestCount(), 6u);
}

// The stop hook turns true after the first phrase, and the run must notice it while waiting out
// the 30-second delay. By then both engines have answered for 女装, so its three level-1 phrases are
// written.
TEST_F(LongTailRun, StopEndsTheRunDuringTheDelay) {
    m_options.delaySeconds = 30;
    m_hooks.stop = [this] { return !m_seen.empty(); };
    const auto start = std::chrono::steady_clock::now();
    const LongTailReport report = Run({"女装", "女鞋"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.seeds, 1);
    EXPECT_EQ(FileLines("女装"), (Phrases{"女装夏季", "女装品牌", "装女"}));
    EXPECT_EQ(m_server.RequestCount(), 2u);
}

// Four searched words, each followed by 0.15 s, add up to at least 600 ms.
TEST_F(LongTailRun, DelayFollowsEverySearchedWord) {
    m_options.levels = 2;
    m_options.delaySeconds = 0.15;
    const auto start = std::chrono::steady_clock::now();
    const LongTailReport report = Run({"女装"});
    EXPECT_EQ(report.searched, 4);  // 女装, then its three phrases
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(600));
}

// paused is true for its first two asks, so the run has to keep asking until the third. switchSeed
// returns true once, when three phrases are in, and that ends 女装 while 女鞋 still runs in full.
TEST_F(LongTailRun, SwitchAndPauseAreAskedAfterEachWord) {
    int pausedAsks = 0;
    m_hooks.paused = [&pausedAsks] { return ++pausedAsks < 3; };
    bool switched = false;
    m_hooks.switchSeed = [this, &switched] {
        if (switched || m_seen.size() != 3) return false;
        return switched = true;
    };
    Run({"女装", "女鞋"});
    EXPECT_GE(pausedAsks, 3);
    EXPECT_EQ(FileLines("女装").size(), 3u);
    EXPECT_EQ(FileLines("女鞋"), (Phrases{"女鞋品牌"}));
}

// A window on the run's thread handles its events in the idle hook: also while a slow page comes.
TEST_F(LongTailRun, IdleIsCalledWhileAPageIsAwaited) {
    m_server.Serve("/bd/s", Route{.body = "<div id=content_left></div>", .delayMs = 400});
    m_options.engines.resize(1);
    int idles = 0;
    m_hooks.idle = [&idles] { ++idles; };
    Run({"女装"});
    EXPECT_GE(idles, 4);
}

// Baidu serves an unknown page for every word, yet the warning appears once. Haosou's phrases are
// still kept.
TEST_F(LongTailRun, AnUnknownPageIsToldOncePerEngine) {
    m_server.Serve("/bd/s", Route{200, {}, "<html>captcha</html>"});
    Run({"女装", "女鞋"});
    EXPECT_EQ(m_warnings, (Phrases{"页面格式无法识别：百度"}));
    EXPECT_EQ(FileLines("女装"), (Phrases{"女装品牌", "装女"}));
}

// The repeated 女装 does not empty the file written by the first 女装. SeedKeywords removes the
// repeat, keeping the first one.
TEST_F(LongTailRun, ASeedListedTwiceKeepsItsFile) {
    Run({"女装", "女鞋", "女装"});
    EXPECT_EQ(FileLines("女装").size(), 7u);
    EXPECT_EQ(SeedKeywords("女装\n女鞋\n女装\n"), (Phrases{"女装", "女鞋"}));
}

// The slash in the seed is written as a full-width slash in the file name, so no subfolder named
// 女装 is created.
TEST_F(LongTailRun, ASlashInASeedStaysInsideTheFolder) {
    m_baidu["女装/童装"] = {"女装/童装夏季"};
    m_options.filters.mustContain = false;
    Run({"女装/童装"});
    EXPECT_EQ(FileLines("女装/童装"), (Phrases{"女装/童装夏季"}));
    EXPECT_TRUE(std::filesystem::exists(m_options.folder + "/女装／童装.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_options.folder + "/女装"));
}

// 100 three-byte 装 characters are cut to 83 (249 bytes) so that 249 plus ".txt" gives 253 bytes.
// 84 characters would need 256 bytes, over the 255 limit. Outer spaces are trimmed and the slash
// becomes a full-width slash.
TEST(LongTailFileName, FitsTwoHundredFiftyFiveBytes) {
    const std::string seed = std::string(300, 'a') + "/b";
    const std::string name = LongTailFileName(seed);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "装";
    const std::string cut = LongTailFileName(chinese);
    EXPECT_EQ(cut.size(), 83u * 3 + 4);  // whole characters only
    EXPECT_EQ(LongTailFileName(" a/b "), "a／b.txt");
}

// A plain file stands where a parent folder of the output folder must go, so no seed file can be
// created. The failure is told once for the two unwritten files, and all 8 phrases are still
// reported through the hook and counted.
TEST_F(LongTailRun, AFileThatCannotBeCreatedIsToldOnceAndNothingIsLost) {
    testing::WriteBytes(m_temp.Path() / "plain", "x");
    m_options.folder = (m_temp.Path() / "plain" / kLongTailFolderName).string();
    const LongTailReport report = Run({"女装", "女鞋"});
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_EQ(m_warnings[0].rfind("无法写入文件：", 0), 0u) << m_warnings[0];
    EXPECT_EQ(report.unwrittenFiles, 2);
    EXPECT_EQ(m_seen.size(), 8u);
    EXPECT_EQ(report.collected, 8);
}

// Phrases that turn empty once their tags are stripped are neither kept nor searched. Haosou is
// cleared, so only Baidu suggests.
TEST_F(LongTailRun, EmptyPhrasesAreSkipped) {
    m_options.filters.mustContain = false;
    m_options.levels = 2;
    m_baidu["女装"] = {"<img src=\"x.png\">", "女装夏季", "<b> </b>"};
    m_haosou.clear();
    Run({"女装"});
    EXPECT_EQ(FileLines("女装"), (Phrases{"女装夏季", "女装夏季新款"}));
    for (const std::string& word : SearchedWords()) EXPECT_NE(word.substr(4), "") << word;
}

// Lines are trimmed, blank and whitespace-only lines are dropped (with LF or CRLF endings), and
// repeats are removed, keeping the first one.
TEST(SeedKeywords, TrimmedWithoutEmptyLinesOrRepeats) {
    EXPECT_EQ(SeedKeywords(" 女装 \r\n\r\n女鞋\n女装\n  \n"), (Phrases{"女装", "女鞋"}));
}

}  // namespace
}  // namespace proseloom
