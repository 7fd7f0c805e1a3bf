// Data and scoring for bench/similar/run.
//   similar_bench_data make DIR N            N articles of about 1 KB; every 10th one is followed
//                                            by a near-duplicate (0 to 3 of its ~22 sentences
//                                            replaced); UTF-8, GB18030 and UTF-16 mixed
//   similar_bench_data exact DIR SAMPLE T    pairs at exact Jaccard >= T among the first SAMPLE
//                                            files (all pairs compared), one "a b" a line
//   similar_bench_data recall EXACT FOUND    share of the EXACT pairs that FOUND holds
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "core/texttools/article_similarity.h"

namespace fs = std::filesystem;
using namespace proseloom;

namespace {

// With a fixed seed, make writes the same articles on every run. Next advances a 64-bit linear
// congruential state, where unsigned wraparound is defined, and returns its top 31 bits.
std::uint64_t g_state = 20261214;
std::uint64_t Next() {
    g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return g_state >> 33;
}

std::vector<std::string> SentencePool(int count) {
    std::vector<std::string> pool;
    for (int i = 0; i < count; ++i) {
        std::string sentence;
        // Sentences have 10 to 21 characters (10 plus 0 to 11), each one of 3,500 consecutive code
        // points from U+4E00, so each takes three bytes in UTF-8; a closing 。 follows.
        const int length = 10 + static_cast<int>(Next() % 12);
        for (int c = 0; c < length; ++c)
            AppendUtf8(sentence, static_cast<char32_t>(0x4E00 + Next() % 3500));
        pool.push_back(sentence + "。");
    }
    return pool;
}

std::vector<int> DrawSentences(std::size_t poolSize) {
    std::vector<int> picks;
    // Indices may repeat, so an article can hold the same sentence twice.
    for (int i = 0; i < 22; ++i) picks.push_back(static_cast<int>(Next() % poolSize));
    return picks;
}

std::string Compose(const std::vector<int>& picks, const std::vector<std::string>& pool) {
    std::string text = "<html><body>\n";
    // Sentences go four to a paragraph: <p> opens before sentences 0, 4, 8 and so on, and </p>
    // follows sentences 3, 7, 11 and so on.
    for (std::size_t i = 0; i < picks.size(); ++i)
        text += (i % 4 == 0 ? "<p>" : "") + pool[picks[i]] + (i % 4 == 3 ? "</p>\n" : "");
    return text + "</body></html>\n";
}

TextEncoding EncodingOf(int i) {
    // i = 7, 27, 47 and so on gives UTF-16LE. Of the rest, i = 3, 10, 17 and so on gives GBK, and
    // all others give UTF-8.
    if (i % 20 == 7) return TextEncoding::Utf16Le;
    return i % 7 == 3 ? TextEncoding::Gbk : TextEncoding::Utf8;
}

std::string NameOf(int i) {
    char name[32];
    // Six zero-padded digits make name order equal index order, which Exact relies on when it
    // sorts: a000042.htm sorts before a000100.htm.
    std::snprintf(name, sizeof name, "a%06d.htm", i);
    return name;
}

int Make(const fs::path& folder, int count) {
    fs::create_directories(folder);
    const std::vector<std::string> pool = SentencePool(50000);
    std::vector<int> previous;
    for (int i = 0; i < count; ++i) {
        // Picks are drawn even for near-duplicates, which then replace them. Skipping the draw
        // would shift every later random number and change all the articles that follow.
        std::vector<int> picks = DrawSentences(pool.size());
        if (i % 10 == 1) {
            // Article i copies article i - 1 (0, 10, 20 and so on). A replacement may hit the same
            // slot twice or draw the same sentence again, so 0 to 3 is only an upper bound on the
            // sentences changed.
            picks = previous;
            const int changes = static_cast<int>(Next() % 4);
            for (int c = 0; c < changes; ++c) picks[Next() % picks.size()] = Next() % pool.size();
        }
        previous = picks;
        // A failed write ends make with exit status 1.
        if (!WriteText((folder / NameOf(i)).string(), Compose(picks, pool), EncodingOf(i)).ok)
            return 1;
    }
    return 0;
}

int Exact(const fs::path& folder, int sample, double threshold) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order; sorting makes the first SAMPLE files run from a000000
    // onward.
    std::sort(names.begin(), names.end());
    names.resize(std::min<std::size_t>(names.size(), static_cast<std::size_t>(sample)));
    std::vector<std::vector<std::uint64_t>> sets;
    for (const std::string& name : names)
        sets.push_back(ArticleShingles(ReadTextFile((folder / name).string()).text, 5));
    // Every pair is compared once with a < b, so a SAMPLE of 2,000 means 1,999,000 Jaccard
    // computations. Pairs print in name order.
    for (std::size_t a = 0; a < sets.size(); ++a)
        for (std::size_t b = a + 1; b < sets.size(); ++b)
            if (JaccardSimilarity(sets[a], sets[b]) >= threshold)
                std::cout << names[a] << " " << names[b] << "\n";
    return 0;
}

int Recall(const std::string& exactPath, const std::string& foundPath) {
    std::set<std::pair<std::string, std::string>> found;
    std::ifstream foundFile(foundPath);
    // minmax puts each pair in a fixed order, so "b a" in FOUND matches "a b" in EXACT. Duplicate
    // lines in FOUND collapse in the set.
    for (std::string a, b; foundFile >> a >> b;) found.insert(std::minmax(a, b));
    std::ifstream exactFile(exactPath);
    std::size_t total = 0, hit = 0;
    // total counts every line of EXACT, duplicates included; count adds 0 or 1 for each.
    for (std::string a, b; exactFile >> a >> b; ++total) hit += found.count(std::minmax(a, b));
    std::printf("%zu of %zu exact pairs found, recall %.4f\n", hit, total,
                total ? static_cast<double>(hit) / static_cast<double>(total) : 1.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "make") return Make(args[1], std::stoi(args[2]));
    if (args.size() == 4 && args[0] == "exact")
        return Exact(args[1], std::stoi(args[2]), std::stod(args[3]));
    if (args.size() == 3 && args[0] == "recall") return Recall(args[1], args[2]);
    // Any other argument count or command prints the usage and exits with status 2.
    std::cerr << "usage: similar_bench_data make DIR N | exact DIR SAMPLE T | recall EXACT FOUND\n";
    return 2;
}
