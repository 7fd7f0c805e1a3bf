// Find over the names of a tree with 100,000 elements: the search starts just after the only
// matching node, so it walks the whole tree and wraps around once. Prints the median of several
// runs per way of matching; fails when one is over the 100 ms goal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/editing/find_names.h"

namespace proseloom {
namespace {

constexpr int kElements = 100000;
constexpr double kGoalMs = 100;

std::vector<std::string> TreeNames() {
    std::vector<std::string> names = {"======= 元素区 ======="};
    for (int library = 0; library < 10; ++library) {
        names.push_back("元素库" + std::to_string(library + 1));
        for (int i = 0; i < kElements / 10; ++i) {
            names.push_back("内容元素Item" + std::to_string(library * (kElements / 10) + i));
        }
    }
    return names;
}

struct Way {
    const char* what;
    const char* text;
    FindOptions options;
};

// Median milliseconds of one search; -1 when it failed or found another node.
double TimeSearch(const std::vector<std::string>& names, const Way& way, int expected) {
    auto matcher = NameMatcher::Create(way.text, way.options);
    if (!matcher) return -1;
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const auto found = FindName(names, expected, false, *matcher);
        const auto end = std::chrono::steady_clock::now();
        if (!found || found->value_or(-1) != expected) return -1;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace
}  // namespace proseloom

int main() {
    using namespace proseloom;
    const std::vector<std::string> names = TreeNames();
    const auto at = std::find(names.begin(), names.end(), "内容元素Item50000");
    const int target = static_cast<int>(at - names.begin());
    // Each way matches that node alone.
    const Way ways[] = {
        {"contains, ignore case (Latin)", "ITEM50000", {true, false, false}},
        {"contains, ignore case (Chinese)", "素Item50000", {true, false, false}},
        {"contains, match case", "Item50000", {false, false, false}},
        {"equals, ignore case", "内容元素item50000", {true, true, false}},
        {"regex somewhere, ignore case", "item5000[0]$", {true, false, true}},
        {"regex whole name", "内容元素Item50{4}", {false, true, true}},
    };
    std::printf("find over %zu tree names, one full pass with wrap-around (goal %.0f ms)\n",
                names.size(), kGoalMs);
    bool ok = true;
    for (const Way& way : ways) {
        const double ms = TimeSearch(names, way, target);
        if (ms < 0) {
            std::printf("%-34s FAILED (no or wrong result)\n", way.what);
            ok = false;
            continue;
        }
        std::printf("%-34s median %.1f ms\n", way.what, ms);
        ok = ok && ms <= kGoalMs;
    }
    return ok ? 0 : 1;
}
