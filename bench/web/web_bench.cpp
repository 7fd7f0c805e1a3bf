// Web fetching against a loopback server started here: 10,000 pages of about 4 KB fetched one
// at a time in one session, against a single curl process fetching the same list from a config
// file (goal: within 2 times); completing the relative addresses of a 2 MB page (goal: 100 ms);
// how long a stop takes to end a waiting fetch (goal: 100 ms). Fails when a goal is missed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/web/fetch.h"
#include "core/web/relative_addresses.h"
#include "loopback_server.h"

namespace proseloom {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPages = 10000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string PageBody() {
    std::string body = "<html><head><title>页面</title></head><body>";
    while (body.size() < 4000) body += "<p><a href=\"/x.html\">链接</a> 段落文字。</p>\n";
    return body + "</body></html>";
}

// One FetchSession serves all requests in order, each waiting for the previous one; a failed fetch
// is counted and the loop goes on, so the time covers every page.
double OwnFetchMs(const testing::LoopbackServer& server, std::size_t& failures) {
    FetchSession session;
    const auto start = Clock::now();
    for (int i = 0; i < kPages; ++i) {
        FetchRequest request;
        request.address = server.Url("/p?i=" + std::to_string(i));
        if (!session.Fetch(request).Ok()) ++failures;
    }
    return MsSince(start);
}

// Writes every address, each with output to /dev/null, into a curl config named by process id and
// times one curl process reading it; the config is removed either way, and -1 comes back when curl
// exits non-zero.
double CurlMs(const testing::LoopbackServer& server) {
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("web_bench_" + std::to_string(::getpid()) + ".cfg");
    {
        std::ofstream out(config);
        for (int i = 0; i < kPages; ++i) {
            out << "url = \"" << server.Url("/p?i=" + std::to_string(i))
                << "\"\noutput = \"/dev/null\"\n";
        }
    }
    const std::string command = "curl -s --compressed -K " + config.string();
    const auto start = Clock::now();
    const int code = std::system(command.c_str());
    const double ms = MsSince(start);
    std::filesystem::remove(config);
    return code == 0 ? ms : -1;
}

// Repeats one item holding a parent-relative link, a folder-relative image, a root-relative
// data-original and an absolute link, until the page holds at least 2 MiB.
std::string LargePage() {
    std::string page;
    int i = 0;
    while (page.size() < 2 * 1024 * 1024) {
        page += "<div class=\"item\"><a href=\"../list/" + std::to_string(i) +
                ".html\">条目</a><img src=\"img/" + std::to_string(i) +
                ".png\" data-original=\"/real/" + std::to_string(i) +
                ".jpg\"><a href=\"http://other.example/\">外链</a></div>\n";
        ++i;
    }
    return page;
}

// Takes the fastest of five runs rather than a median; a result shorter than the input page makes
// it return -1 at once.
double CompleteMs() {
    const std::string page = LargePage();
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        const std::string done = CompleteRelativeAddresses("https://h.example/a/b/page.html", page);
        best = std::min(best, MsSince(start));
        if (done.size() < page.size()) return -1;
    }
    return best;
}

}  // namespace
}  // namespace proseloom

int main() {
    using namespace proseloom;
    testing::LoopbackServer server;
    server.Serve("/p", testing::Route{.headers = {{"Content-Type", "text/html; charset=utf-8"}},
                                      .body = PageBody()});
    server.Serve("/slow", testing::Route{.body = "late", .delayMs = 5000});

    std::size_t failures = 0;
    const double own = OwnFetchMs(server, failures);
    const double curl = CurlMs(server);
    std::printf("fetch %d pages of %zu bytes one at a time: %.0f ms (%zu failed)\n", kPages,
                PageBody().size(), own, failures);
    std::printf("curl, one process, same list:             %.0f ms\n", curl);
    const double complete = CompleteMs();
    std::printf("complete relative addresses of a 2 MB page: %.1f ms\n", complete);

    // A stop asked 200 ms into a fetch that waits 5 s.
    FetchRequest request;
    request.address = server.Url("/slow");
    const auto start = Clock::now();
    double askedAt = -1;
    // The lambda answers whether to stop: once 200 ms have passed it records that moment in
    // askedAt and says yes from then on.
    FetchPage(request, {}, [&] {
        if (askedAt < 0 && MsSince(start) >= 200) askedAt = MsSince(start);
        return askedAt >= 0;
    });
    // The time from the first yes to FetchPage returning, measured against a route that holds its
    // answer for 5000 ms.
    const double stopMs = MsSince(start) - askedAt;
    std::printf("stop of a waiting fetch took:              %.1f ms\n", stopMs);

    // Every goal must hold together: no failed fetch, curl timed, the own loop at most twice curl,
    // completion measured and within 100 ms, and the stop within 100 ms.
    bool ok = failures == 0 && curl > 0 && own <= 2 * curl && complete >= 0 && complete <= 100 &&
              stopMs <= 100;
    std::printf("%s\n", ok ? "all goals met" : "GOAL MISSED");
    return ok ? 0 : 1;
}
