// `proseloom-cli web titles --jobs 8` beside `curl --parallel --parallel-max 8` fetching the same
// 10,000 pages of about 4 KB from one loopback server. Prints the median of three runs each and
// fails when the titles run takes more than twice as long as curl.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "loopback_server.h"

namespace {

// Ten thousand distinct addresses, each with its own i query, go into both the titles list and the
// curl config, so both tools make the same number of requests.
constexpr int kPages = 10000;
constexpr double kGoalRatio = 2.0;

// Whole paragraphs are appended until the body reaches at least 4000 bytes, then the page is
// closed; the result never varies, so main calls it again just to print its size.
std::string PageBody() {
    std::string body =
        "<html><head><title> 测试页面标题 </title><meta name=\"keywords\" content=\"甲,乙\">"
        "<meta name=\"description\" content=\"一段描述\"></head><body><h2>小标题</h2>";
    while (body.size() < 4000) body += "<p class=\"t\">正文段落文字正文段落文字 text text</p>\n";
    return body + "</body></html>";
}

// Runs the shell command three times and returns the middle of the sorted times; any non-zero exit
// returns -1 at once, which the ok check in main treats as a failure.
double MedianSeconds(const std::string& command) {
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) return -1;
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    proseloom::testing::LoopbackServer server;
    server.Serve(
        "/p", proseloom::testing::Route{.headers = {{"Content-Type", "text/html; charset=utf-8"}},
                                        .body = PageBody()});
    // The process id keeps this temporary folder apart from other runs of the benchmark at the
    // same time.
    const fs::path folder =
        fs::temp_directory_path() / ("proseloom-titles-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path list = folder / "list.txt";
    const fs::path config = folder / "curl.conf";
    {
        // Both streams close at the end of this block, so the list and the config are complete on
        // disk before either command runs.
        std::ofstream addresses(list);
        std::ofstream curl(config);
        for (int i = 0; i < kPages; ++i) {
            const std::string url = server.Url("/p?i=" + std::to_string(i));
            addresses << url << "\n";
            curl << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
        }
    }
    // Single quotes keep the temporary path one shell word, and all output of the titles run goes
    // to /dev/null so terminal writing adds nothing to its time.
    const std::string titles = std::string(PROSELOOM_CLI_PATH) + " web titles --jobs 8 --in '" +
                               list.string() + "' > /dev/null 2>&1";
    const std::string curl =
        "curl -s --parallel --parallel-max 8 -K '" + config.string() + "' 2> /dev/null";
    const double ours = MedianSeconds(titles);
    const double theirs = MedianSeconds(curl);
    fs::remove_all(folder);
    std::printf("%d pages of %zu bytes, 8 at a time\n", kPages, PageBody().size());
    std::printf("web titles --jobs 8          %7.3f s\n", ours);
    std::printf("curl --parallel-max 8        %7.3f s\n", theirs);
    // Both times must be positive and ours at most twice curl's; for example 3.0 s against 1.6 s
    // passes, 3.4 s against 1.6 s fails.
    const bool ok = ours > 0 && theirs > 0 && ours <= kGoalRatio * theirs;
    std::printf("ratio %.2f (goal %.1f) %s\n", ours / theirs, kGoalRatio, ok ? "ok" : "FAIL");
    return ok ? 0 : 1;
}
