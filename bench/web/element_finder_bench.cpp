// The element finder on a page of about 2 MB with 20,000 divs, most nested one level in a
// wrapper and each holding a link: the first div (the whole wrapper, normalised) and every link
// with its text. Prints the median of several runs; fails when one is over the 50 ms goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/web/element_finder.h"

namespace proseloom {
namespace {

constexpr int kDivs = 20000;
constexpr double kGoalMs = 50;

std::string Page() {
    std::string page =
        "<html><head><title>测试页面</title></head><body><DIV id=wrap class=\"main\">";
    for (int i = 1; i < kDivs; ++i) {
        const std::string n = std::to_string(i);
        page += "<div class=\"item\" id=d" + n + "><a href=\"/page/" + n + ".html\" title = \"" +
                n + "\">文章标题第" + n + "条</a><b>" + n + "</b></div>\n";
    }
    return page + "</DIV></body></html>";
}

double MedianMs(const std::function<bool()>& work) {
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) return -1;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace
}  // namespace proseloom

int main() {
    using namespace proseloom;
    const std::string page = Page();
    std::printf("page: %.2f MB, %d divs\n", static_cast<double>(page.size()) / 1e6, kDivs);
    bool ok = true;
    auto report = [&](const char* what, double ms) {
        const bool pass = ms >= 0 && ms <= kGoalMs;
        ok = ok && pass;
        std::printf("%-40s %8.2f ms  (goal %.0f ms) %s\n", what, ms, kGoalMs, pass ? "ok" : "FAIL");
    };
    // A fresh finder each round, so no round profits from the previous one's search copy.
    report("ElementBySpec(\"<div>\")", MedianMs([&] {
               ElementFinder finder;
               const std::string first = finder.ElementBySpec(page, "<div>");
               return first.starts_with("<DIV id=wrap") && first.ends_with("</DIV>");
           }));
    report("all \"a\" tags with their texts", MedianMs([&] {
               ElementFinder finder;
               if (finder.FindAllOfTags(page, "a") != kDivs - 1) return false;
               std::size_t bytes = 0;
               for (int i = 1; i <= finder.ElementCount(); ++i)
                   bytes += finder.ElementText(i).size();
               return bytes > 0;
           }));
    report("ElementBySpec(\"<div id=d19999>\")", MedianMs([&] {
               ElementFinder finder;
               return finder.ElementBySpec(page, "<div id=d19999>").starts_with("<div class");
           }));
    return ok ? 0 : 1;
}
