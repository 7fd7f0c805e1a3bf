// The library tools at full size: importing 10,000 files of about 1 KB beside `cat` over the same
// files, listing 10,000 deleted entries for the restore window, and wrapping 5,000 element names
// in a 1 MB text beside `grep -F -o -f names`.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/editing/wrap_known_names.h"
#include "core/library/deleted_entries.h"
#include "core/library/library_import.h"
#include "core/textio/utf8.h"

// posix_spawnp in TimeProgram passes this environment on, so cat and grep are found on the bench's
// own PATH.
extern char** environ;

namespace {

using namespace proseloom;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 10000;
constexpr int kDeleted = 10000;
constexpr int kNames = 5000;
// Exactly 1 MiB, the least size of the text that the names are wrapped in.
constexpr std::size_t kTextBytes = 1024 * 1024;
constexpr int kRounds = 7;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Count is in code points; each is appended as UTF-8, so the byte length is a multiple of the
// encoded width.
std::string RandomChinese(std::mt19937& random, int count) {
    std::uniform_int_distribution<int> pick(0x4E00, 0x9FA5);
    std::string text;
    for (int i = 0; i < count; ++i) AppendUtf8(text, static_cast<char32_t>(pick(random)));
    return text;
}

// About `bytes` of Chinese text in lines.
std::string RandomText(std::mt19937& random, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += RandomChinese(random, 20) + "。\r\n";
    return text;
}

// Binary mode writes the "\r\n" line ends byte for byte on every platform.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a program with argv, stdout to /dev/null; wall time in ms, or -1 when it failed.
double TimeProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = Clock::now();
    // grep exits 1 when nothing matched, which is still a complete run.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? Milliseconds(end - start) : -1;
}

// Assumes at least one value, which kRounds guarantees for every caller here.
double Best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// Medians and bests of both sides; the ratio of the bests is the figure that holds on a machine
// other work shares.
void Report(const char* what, const std::vector<double>& ours, const char* toolWhat,
            const std::vector<double>& tool, double factor) {
    std::printf("%-58s median %8.1f ms, best %8.1f ms\n", what, Median(ours), Best(ours));
    std::printf("%-58s median %8.1f ms, best %8.1f ms\n", toolWhat, Median(tool), Best(tool));
    std::printf("ratio of bests: %.2fx, of medians: %.2fx (target: within %.0fx)\n\n",
                Best(ours) / Best(tool), Median(ours) / Median(tool), factor);
}

bool BenchImport(const fs::path& work) {
    const fs::path input = work / "import";
    fs::remove_all(input);
    fs::create_directories(input);
    std::mt19937 random(14);
    // All 10,000 paths go to a single cat command, so one process start-up is set against the
    // whole import.
    std::vector<std::string> catArgs = {"cat"};
    for (int i = 0; i < kFiles; ++i) {
        const fs::path file = input / ("文章" + std::to_string(i) + ".txt");
        WriteFile(file, RandomText(random, 1000));
        catArgs.push_back(file.string());
    }
    std::vector<double> ours;
    std::vector<double> tool;
    for (int round = 0; round < kRounds; ++round) {
        // The store folder is wiped and an empty library is created every round, so each round
        // imports all files into a fresh library; this set-up is outside the timed span.
        const fs::path storeFolder = work / "store" / "模板库";
        fs::remove_all(work / "store");
        LibraryStore store;
        if (!store.Open(storeFolder) || !store.CreateLibrary("导入", kTemplateSchema)) return false;
        // cat runs just before each import, so both read the same files from a similarly warm
        // cache.
        tool.push_back(TimeProgram(catArgs));
        const auto start = Clock::now();
        auto report = ImportFolder(store, "导入", input.string(), ImportOptions{});
        ours.push_back(Milliseconds(Clock::now() - start));
        if (!report || report->imported != kFiles) {
            // When the report exists but holds the wrong count, only the word "count" is printed,
            // since there is no error message to show.
            std::fprintf(stderr, "import failed: %s\n",
                         report ? "count" : report.Message().c_str());
            return false;
        }
    }
    Report("import of 10,000 files of ~1 KB, one entry each:", ours,
           "cat over the same files:", tool, 2);
    return true;
}

bool BenchDeletedList(const fs::path& work) {
    const fs::path storeFolder = work / "deleted" / "元素库";
    fs::remove_all(work / "deleted");
    {
        LibraryStore store;
        if (!store.Open(storeFolder) || !store.CreateLibrary("删除", kElementSchema) ||
            !store.SelectLibrary("删除"))
            return false;
        std::mt19937 random(35);
        std::vector<ElementRecord> records;
        for (int i = 0; i < kDeleted; ++i)
            records.push_back({"元素" + std::to_string(i), RandomText(random, 1000), 0, ""});
        if (!store.AddElementRecords(records)) return false;
    }
    // Marked in one statement: the store's own marking commits one record at a time.
    sqlite3* db = nullptr;
    const std::string file = (storeFolder / "删除.EDB").string();
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "UPDATE records SET deleted = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_close(db);
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        LibraryStore store;
        // Purge on close is turned off, because every round must find all 10,000 rows still marked
        // when it reopens the store.
        store.SetPurgeOnClose(false);
        const auto start = Clock::now();
        // Opening is part of the timed span, as it is when the restore window is shown.
        if (!store.Open(storeFolder)) return false;
        const auto rows = ListDeletedRows(store, {});
        times.push_back(Milliseconds(Clock::now() - start));
        // Any other count, fewer or more, fails the whole part.
        if (rows.size() != static_cast<std::size_t>(kDeleted)) return false;
    }
    std::printf(
        "restore list of 10,000 deleted entries (open, sizes, previews): median %.1f ms "
        "(target: within 1000 ms)\n\n",
        Median(times));
    return true;
}

bool BenchWrap(const fs::path& work) {
    std::mt19937 random(5000);
    std::vector<std::string> names;
    std::string nameLines;
    std::uniform_int_distribution<int> length(2, 4);
    // Duplicates are skipped, so there are exactly 5,000 distinct names, each of 2 to 4
    // characters; nameLines holds them one per line for grep -f.
    while (names.size() < static_cast<std::size_t>(kNames)) {
        std::string name = RandomChinese(random, length(random));
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        nameLines += name + "\n";
        names.push_back(std::move(name));
    }
    // Names sprinkled among random text, about one in every 60 bytes.
    std::string text;
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    while (text.size() < kTextBytes) text += RandomChinese(random, 15) + names[pickName(random)];
    const fs::path namesFile = work / "names.txt";
    const fs::path textFile = work / "text.txt";
    WriteFile(namesFile, nameLines);
    WriteFile(textFile, text);
    std::vector<double> ours;
    std::vector<double> tool;
    std::vector<double> preparing;
    std::size_t wrappedSize = 0;
    for (int round = 0; round < kRounds; ++round) {
        // grep runs first in each round; then the names are prepared and wrapped, and both steps
        // are timed together as one figure.
        tool.push_back(
            TimeProgram({"grep", "-F", "-o", "-f", namesFile.string(), textFile.string()}));
        const auto start = Clock::now();
        const WrapNames prepared = PrepareWrapNames(names);
        const auto prepared_at = Clock::now();
        wrappedSize = WrapKnownNames(text, prepared).size();
        ours.push_back(Milliseconds(Clock::now() - start));
        // The preparing time is kept apart only for the note printed below; it is included in the
        // main figure as well.
        preparing.push_back(Milliseconds(prepared_at - start));
    }
    std::printf("(of which preparing the names: median %.1f ms)\n", Median(preparing));
    // The output must be longer than the input, meaning at least one name was wrapped; otherwise
    // the part fails.
    if (wrappedSize <= text.size()) return false;
    Report("WrapKnownNames, 5,000 names over 1 MB (names prepared too):", ours,
           "grep -F -o -f names on the same text:", tool, 2);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: library_tools_bench WORK_FOLDER [import|deleted|wrap]\n");
        return 2;
    }
    // Made absolute, so the paths handed to cat and grep do not depend on where the bench was
    // started.
    const fs::path work = fs::absolute(argv[1]);
    fs::create_directories(work);
    const std::string only = argc == 3 ? argv[2] : "";
    // With no part named, every part runs; a named part runs alone.
    const auto wanted = [&](const char* part) { return only.empty() || only == part; };
    // The && chain stops at the first failing part, so the parts after it do not run.
    const bool ok = (!wanted("import") || BenchImport(work)) &&
                    (!wanted("deleted") || BenchDeletedList(work)) &&
                    (!wanted("wrap") || BenchWrap(work));
    if (!ok) std::fprintf(stderr, "benchmark failed\n");
    return ok ? 0 : 1;
}
