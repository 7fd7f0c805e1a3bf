// The floor for writing articles: N files into a folder, each opened, written and closed, with
// nothing else done. What a generation run's writing is measured against.
//
// bench_write_floor N FOLDER SIZE...     sizes in bytes, used in turn
// bench_write_floor N FOLDER @FILE       sizes read from FILE, one a line

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::size_t> ReadSizes(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 1 && arg[0] == '@') {
            std::ifstream in(arg.substr(1));
            for (std::size_t size = 0; in >> size;) sizes.push_back(size);
        } else {
            sizes.push_back(std::strtoull(arg.c_str(), nullptr, 10));
        }
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_write_floor N FOLDER SIZE...|@FILE\n");
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const std::string folder = std::string(argv[2]) + "/";
    const std::vector<std::size_t> sizes = ReadSizes(argc, argv);
    if (count <= 0 || sizes.empty()) {
        std::fprintf(stderr, "bench_write_floor: need N > 0 and at least one size\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::size_t largest = 0;
    for (std::size_t size : sizes) largest = std::max(largest, size);
    const std::string content(largest, 'x');

    std::size_t bytes = 0;
    long failed = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        const std::size_t size = sizes[static_cast<std::size_t>(i) % sizes.size()];
        const std::string path = folder + std::to_string(i) + ".htm";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            ++failed;
            continue;
        }
        if (std::fwrite(content.data(), 1, size, file) != size) ++failed;
        if (std::fclose(file) != 0) ++failed;
        bytes += size;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("write floor: %ld files, %.1f MB in %.3f s = %.0f files/s%s\n", count,
                static_cast<double>(bytes) / 1e6, seconds, static_cast<double>(count) / seconds,
                failed ? " (some writes failed)" : "");
    return failed ? 1 : 0;
}
