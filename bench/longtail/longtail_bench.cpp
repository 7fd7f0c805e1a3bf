// Goal: a 500 KB result page parsed within 20 ms; 100,000 collected phrases without slowing;
// memory that grows with the collected set only, not with the levels.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/web/longtail_engines.h"
#include "core/web/longtail_parse.h"
#include "core/web/longtail_run.h"
#include "loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time since start, in milliseconds, kept as a double so parses under a millisecond
// still show.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A page of nested result blocks with the suggestion block near its end.
std::string ResultPage(std::size_t bytes) {
    std::string page = "<html><body><div id=\"content_left\">";
    int i = 0;
    // Blocks are added until the page reaches bytes, so it overshoots by at most one block. Each
    // block carries its own index i in its id and link, so no two blocks have the same text.
    while (page.size() < bytes) {
        ++i;
        page += "<div class=\"result c-container\" id=\"" + std::to_string(i) +
                "\"><h3><a href=\"/link?url=" + std::to_string(i) +
                "\">标题 女装 夏季 &amp; 新款</a></h3><div class='c-abstract'><span>摘要文字 "
                "女装夏季新款连衣裙</span><div><p>更多</p></div></div></div>\n";
    }
    // The suggestion block comes after all results: 40 rows whose link text holds an inline em.
    // The finished page is therefore somewhat larger than bytes.
    page += "</div><div id=\"rs\"><table>";
    for (int k = 0; k < 40; ++k)
        page += "<tr><th><a href=\"/s?wd=" + std::to_string(k) + "\">女装<em>相关</em>" +
                std::to_string(k) + "</a></th></tr>";
    return page + "</table></div></body></html>";
}

// Resident memory of this process in KB.
long ResidentKb() {
    // Linux only: with no /proc/self/status, or no VmRSS line in it, the result is 0. std::stol
    // skips the spaces after the field name and stops at the unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Seven levels on a local server where every word has four new suggestions (21,844 phrases):
// resident memory at the start of each level against the phrases collected so far.
void LevelsMemory() {
    using namespace proseloom;
    testing::LoopbackServer server;
    server.Serve("/s", [](const testing::ServedRequest& request) {
        // Everything after the first '=' is the word. With no '=', find gives npos, npos + 1 wraps
        // to 0, and the whole target is used.
        const std::string word = request.target.substr(request.target.find('=') + 1);
        std::string links;
        // Each reply adds one letter to the word, so every phrase is new: kw gives kwA to kwD, and
        // kwA gives kwAA to kwAD. Over seven levels that sums 4 + 16 + ... + 16384 = 21,844.
        for (const char* tail : {"A", "B", "C", "D"})
            links += "<a href=\"/s?x\">" + word + tail + "</a>";
        return testing::Route{.body = "<div id=\"content_left\"></div><div id=\"rs\">" + links +
                                      "</div>"};
    });
    LongTailOptions options;
    // The lookup answers only the one key it tests, with the loopback server's address; every
    // other key gets nullopt.
    options.engines = {EngineProfileFrom(LongTailEngine::Baidu, [&server](const std::string& key) {
        return key == "百度地址" ? std::optional<std::string>(server.Url("")) : std::nullopt;
    })};
    options.levels = 7;
    options.maximum = 0;
    options.delaySeconds = 0;
    options.filters.mustContain = false;
    int level = 0;
    int collected = 0;
    const long before = ResidentKb();
    LongTailHooks hooks;
    hooks.phrase = [&](const std::string&, const std::string&) { ++collected; };
    // Prints only when the level number changes, so memory is sampled once at the start of each
    // level rather than for every word.
    hooks.word = [&](const std::string&, int now, std::size_t words, int) {
        if (now == level) return;
        level = now;
        std::printf("level %d: %zu words, %d collected, resident +%ld KB\n", now, words, collected,
                    ResidentKb() - before);
    };
    const auto start = Clock::now();
    const LongTailReport report = RunLongTail({"kw"}, options, hooks);
    const long grown = ResidentKb() - before;
    // Growth per phrase is the KB figure times 1024 over the count: 2,048 KB over 21,844 phrases
    // is about 96 bytes. A run that collected nothing prints 0 instead of dividing by zero.
    std::printf(
        "7 levels: %d phrases, %d searches in %.0f ms; resident +%ld KB (%.0f bytes per "
        "phrase)\n",
        report.collected, report.searched, MsSince(start), grown,
        report.collected ? grown * 1024.0 / report.collected : 0.0);
}

}  // namespace

int main() {
    using namespace proseloom;
    // The target is 512,000 bytes. The page is built once, so only parsing is timed.
    const std::string page = ResultPage(500 * 1024);
    const EngineProfile baidu = DefaultEngineProfile(LongTailEngine::Baidu);
    std::vector<double> times;
    std::size_t found = 0;
    // The thirty times are sorted ascending, so the median is element 15 and the worst is the last
    // one.
    for (int run = 0; run < 30; ++run) {
        const auto start = Clock::now();
        found = ParseResultPage(page, baidu).phrases.size();
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "parse %zu KB result page: median %.2f ms, worst %.2f ms (%zu phrases; goal 20 ms)\n",
        page.size() / 1024, times[times.size() / 2], times.back(), found);

    // The same page goes through another engine's profile and is timed once. This shows the cost
    // when the page holds none of that profile's block.
    const EngineProfile sogou = DefaultEngineProfile(LongTailEngine::Sogou);
    auto start = Clock::now();
    const int status = ParseResultPage(page, sogou).status;
    std::printf("parse the same page without its block: %.2f ms (status %d)\n", MsSince(start),
                status);

    std::unordered_set<std::string> collected;
    double firstHalf = 0;
    start = Clock::now();
    // Inserts 100,000 distinct strings, splitting the time after the 50,000th insert (i == 49999).
    // A set that slowed as it grew would show a second half much longer than the first.
    for (int i = 0; i < 100000; ++i) {
        collected.insert("女装夏季新款连衣裙" + std::to_string(i));
        if (i == 49999) firstHalf = MsSince(start);
    }
    const double all = MsSince(start);
    std::printf("collected set of 100000 phrases: %.1f ms (first half %.1f ms, second %.1f ms)\n",
                all, firstHalf, all - firstHalf);
    // LevelsMemory reads its baseline itself, so the page and the set still held here are not
    // counted as growth.
    LevelsMemory();
    return 0;
}
