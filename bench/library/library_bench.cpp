// Loading a large element library (as the element tree does) beside the sqlite3 tool reading the
// same columns, and element look-ups by name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/library/library_store.h"
#include "core/library/tree_order.h"
#include "core/textio/utf8.h"

// posix_spawnp below is handed the process environment through this, so sqlite3 is found and run
// with the same PATH and settings as the bench itself.
extern char** environ;

namespace {

using namespace proseloom;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 100,000 records are added in batches of 5,000, which makes 20 calls to AddElementRecords.
constexpr int kElements = 100000;
constexpr int kBatch = 5000;
constexpr int kLookups = 10000;
constexpr int kRounds = 5;
constexpr const char* kLibrary = "基准";

// Count is in code points, not bytes; each one is drawn uniformly from the fixed range and
// appended as UTF-8.
std::string RandomChinese(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> pick(0x4E00, 0x9FA5);
    std::string text;
    for (int i = 0; i < count; ++i) AppendUtf8(text, static_cast<char32_t>(pick(random)));
    return text;
}

// 1 to 4 KB of Chinese text in lines.
std::string RandomText(std::mt19937& random) {
    // The size is drawn anew per call, and the loop only stops after a whole line is appended, so
    // the text can overshoot the target by up to one line.
    const int bytes = std::uniform_int_distribution<int>(1024, 4096)(random);
    std::string text;
    while (static_cast<int>(text.size()) < bytes) text += RandomChinese(random, 20) + "。\r\n";
    return text;
}

// Builds the library once; the fixed seed below gives the same names and contents on every machine
// and every rebuild.
bool CreateLibrary(const fs::path& storeFolder) {
    LibraryStore store;
    if (!store.Open(storeFolder)) return false;
    // A leftover data file is removed first so the new library starts empty; if it exists and
    // cannot be removed, creation fails.
    if (store.LibraryExists(kLibrary) && !fs::remove(store.DataFilePath(kLibrary))) return false;
    if (!store.CreateLibrary(kLibrary, kElementSchema) || !store.SelectLibrary(kLibrary))
        return false;
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> nameLength(2, 8);
    for (int done = 0; done < kElements; done += kBatch) {
        std::vector<ElementRecord> batch;
        for (int i = 0; i < kBatch; ++i) {
            // The third field cycles 0 to 4 over each batch, so the records are spread evenly over
            // five type values.
            batch.push_back(
                {RandomChinese(random, nameLength(random)), RandomText(random), i % 5, ""});
        }
        if (!store.AddElementRecords(batch)) {
            std::fprintf(stderr, "create failed: %s\n", store.LastErrorText().c_str());
            return false;
        }
    }
    return true;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value so the caller's order is kept; for an even count it returns the upper
// of the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the sqlite3 tool on the same columns, output discarded; wall time in ms, or -1.
double TimeSqliteTool(const fs::path& file) {
    // Timing starts before the spawn, so the tool's figure includes process start-up and opening
    // the file, as the store's load does too.
    const std::string path = file.string();
    const char* sql = "SELECT bookmark, deleted, f1, f3 FROM records ORDER BY bookmark;";
    char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(path.c_str()),
                    const_cast<char*>(sql), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null, so printing 100,000 rows costs no terminal
    // time.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
    // A spawn failure, an abnormal end or a non-zero exit all give -1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Milliseconds(end - start) : -1;
}

// The index of the last round is kept for the look-up test after the load timing.
struct LoadResult {
    double ms = 0;
    ElementIndex index;
    std::size_t items = 0;
};

// What loading the element tree does: open, list every record's name, type and number, index.
LoadResult TimeLoad(const fs::path& storeFolder) {
    LoadResult result;
    const auto start = Clock::now();
    LibraryStore store;
    // Opening the store is inside the timed span, matching the sqlite3 tool, which also opens the
    // file itself.
    store.Open(storeFolder);
    const LibraryTree tree = LoadLibraryTree(store, LibraryKind::Element, {kLibrary});
    result.index = BuildElementIndex(tree, {1});
    result.ms = Milliseconds(Clock::now() - start);
    result.items = tree.items.size();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: library_bench DATA_FOLDER\n");
        return 2;
    }
    const fs::path storeFolder = fs::path(argv[1]) / "元素库";
    // The marker file is written only after creation succeeds, so an interrupted creation is
    // redone on the next start; delete it to force a rebuild.
    const fs::path ready = fs::path(argv[1]) / "ready";
    if (!fs::exists(ready)) {
        std::printf("creating %d elements once in %s ...\n", kElements, storeFolder.c_str());
        const auto start = Clock::now();
        if (!CreateLibrary(storeFolder)) return 1;
        std::ofstream(ready) << "ok\n";
        std::printf("created in %.1f s\n", Milliseconds(Clock::now() - start) / 1000);
    }
    const fs::path file = storeFolder / (std::string(kLibrary) + ".EDB");
    TimeSqliteTool(file);  // warm the page cache for both sides

    std::vector<double> ours;
    std::vector<double> tool;
    LoadResult last;
    // Loads and tool runs alternate within each round, so both sides see the same cache and
    // machine state.
    for (int round = 0; round < kRounds; ++round) {
        last = TimeLoad(storeFolder);
        ours.push_back(last.ms);
        tool.push_back(TimeSqliteTool(file));
    }
    // The tree is expected to hold two items beyond the records; a tool median of -1 means at
    // least 3 of the 5 tool runs failed.
    if (last.items != kElements + 2 || Median(tool) < 0) {
        std::fprintf(stderr, "unexpected: %zu tree items, sqlite3 %.1f ms\n", last.items,
                     Median(tool));
        return 1;
    }
    std::printf("load element tree (open + list %d records + ElementIndex): median %.1f ms\n",
                kElements, Median(ours));
    std::printf("sqlite3 tool, same columns, same file:                    median %.1f ms\n",
                Median(tool));
    std::printf("ratio: %.2fx (target: within 2x)\n", Median(ours) / Median(tool));

    const auto& names = last.index.Entries().front().elementNames;
    std::mt19937 random(7);
    std::vector<std::string> queries;
    // Every tenth query is a made-up name, so 1,000 of the 10,000 look-ups are meant to miss and
    // the rest use names taken from the index.
    for (int i = 0; i < kLookups; ++i) {
        queries.push_back(i % 10 == 9 ? "不存在的名字" + std::to_string(i)
                                      : names[random() % names.size()]);
    }
    std::size_t found = 0;
    const auto start = Clock::now();
    for (const auto& name : queries) found += last.index.FindElement(name).has_value();
    const double lookupMs = Milliseconds(Clock::now() - start);
    std::printf("%d FindElement look-ups (%zu found): %.2f ms, %.2f us each\n", kLookups, found,
                lookupMs, lookupMs * 1000 / kLookups);
    return 0;
}
