// Viewer benchmark: listing a folder of a million files (against `LC_ALL=C ls`), the first
// 1,000 names by order, delete-all of 1,000 files to a trash, and opening a tree node of a
// folder with a million entries. argv[1] is a work folder; the million files are made once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/viewer/article_files.h"
#include "core/viewer/directory_tree.h"
#include "core/viewer/file_list.h"
#include "core/viewer/home_trash.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace proseloom;

constexpr int kMillion = 1000000;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Creates the file if it is missing, without truncating an existing one. The result is true only
// when both open and close succeed.
bool Touch(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    return fd >= 0 && close(fd) == 0;
}

// The folder of a million empty files (and three subfolders), made once and marked done.
bool MakeMillion(const std::string& folder) {
    // The marker sits beside the folder and is written last, so a run stopped partway makes the
    // files again next time.
    const std::string done = folder + ".done";
    if (fs::exists(done)) return true;
    std::printf("making %d files in %s (once)...\n", kMillion, folder.c_str());
    fs::create_directories(folder);
    char name[64];
    for (int i = 0; i < kMillion; ++i) {
        // 7919 shares no factor with 1,000,000 (2^6 × 5^6), so i × 7919 mod a million visits every
        // number once, out of order. For example, i = 1 gives 文章0007919.txt, and i = 127 gives
        // 1,005,713 mod a million, which is 文章0005713.txt.
        std::snprintf(name, sizeof name, "/文章%07d.txt",
                      static_cast<int>((i * 7919LL) % kMillion));
        if (!Touch(folder + name)) return false;
    }
    // The three subfolders give the tree node children to find among the million files.
    for (const char* sub : {"/甲", "/乙", "/丙"}) fs::create_directory(folder + sub);
    return Touch(done);
}

void Report(const char* what, double seconds, double goal) {
    // A time equal to the goal counts as met.
    std::printf("%-52s %8.3f s   (goal %.2f s: %s)\n", what, seconds, goal,
                seconds <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_bench WORK_FOLDER\n");
        return 2;
    }
    // Line buffering makes progress show as each line ends, even when output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string work = argv[1];
    const std::string million = work + "/million";
    if (!MakeMillion(million)) {
        std::fprintf(stderr, "cannot make the files in %s\n", million.c_str());
        return 1;
    }
    // Warm the folder's entries into the cache once, as a user's second look would.
    (void)ListArticleFiles(million, FileListOptions{});

    std::vector<double> ls;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        // LC_ALL=C makes ls sort by bytes. Its output is discarded so only the listing is timed,
        // and a failing ls ends the bench with status 1.
        const std::string command = "LC_ALL=C ls '" + million + "' > /dev/null";
        if (std::system(command.c_str()) != 0) return 1;
        ls.push_back(Seconds(start));
    }
    double best = *std::min_element(ls.begin(), ls.end());

    double whole = 1e9, first = 1e9;
    std::size_t count = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        double firstSeen = 0;
        std::size_t seen = 0;
        FileListOptions options;
        options.batchSize = 1000;
        // With batches of 1,000, the time of the first callback is when the first 1,000 names by
        // order arrive; seen adds up every batch.
        Status listed = ListArticleFiles(million, options, [&](std::vector<ListedFile>&& batch) {
            if (seen == 0) firstSeen = Seconds(start);
            seen += batch.size();
            return true;
        });
        if (!listed) return 1;
        // The best whole time and the best first time are kept separately and may come from
        // different runs.
        whole = std::min(whole, Seconds(start));
        first = std::min(first, firstSeen);
        count = seen;
    }
    std::printf("files listed: %zu\n", count);
    std::printf("%-52s %8.3f s\n", "LC_ALL=C ls of the million (best of 3)", best);
    Report("first 1,000 names by order", first, 1.5);
    Report("whole sorted list of the million", whole, 3.0);
    // Compares the best sorted listing with the best ls.
    std::printf("%-52s %s\n", "faster than ls", whole < best ? "yes" : "NO");

    double children = 1e9;
    std::size_t subfolders = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        TreeNode node;
        node.path = million;
        // Uses the default context and settings. The child count printed is the one from the last
        // run.
        const std::vector<TreeNode> nodes = ChildNodes(node, TreeContext{}, TreeSettings{});
        children = std::min(children, Seconds(start));
        subfolders = nodes.size();
    }
    Report(
        ("children of a node with a million entries (" + std::to_string(subfolders) + ")").c_str(),
        children, 1.0);

    const std::string batch = work + "/delete-all";
    // Leftovers from an earlier run are removed, so exactly 1,000 new files meet an empty trash.
    fs::remove_all(batch);
    fs::remove_all(work + "/Trash");
    fs::create_directories(batch);
    std::vector<std::string> paths;
    for (int i = 0; i < 1000; ++i) {
        paths.push_back(batch + "/文章" + std::to_string(i) + ".txt");
        if (!Touch(paths.back())) return 1;
    }
    // Only TrashAll is timed; making the files stays outside the measurement.
    const auto start = Clock::now();
    const DeleteAllResult result = TrashAll(paths, MakeHomeTrash(work + "/Trash"));
    const double trashed = Seconds(start);
    std::printf("moved to the trash: %zu, failed: %zu\n", result.moved, result.failures.size());
    Report("delete-all of 1,000 files to a trash", trashed, 0.5);
    fs::remove_all(work + "/Trash");
    // The exit status is 1 when any file failed to move.
    return result.failures.empty() ? 0 : 1;
}
