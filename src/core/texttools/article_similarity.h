#pragma once
// The originality report: pairs of articles of a folder whose character-shingle sets are alike
// (Jaccard similarity), found with MinHash signatures and banded locality-sensitive hashing and
// confirmed by an exact comparison of every candidate pair.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textio/folder_files.h"
#include "core/textio/status.h"

namespace proseloom {

// More files than this in one folder are not compared (listed as left out, by count).
inline constexpr std::size_t kMaxSimilarArticles = 200'000;
// Larger files are not articles: left out with a reason.
inline constexpr std::size_t kMaxComparedFileBytes = 4 * 1024 * 1024;
// Candidate pairs are checked up to this many; beyond it the report says it was cut.
inline constexpr std::size_t kMaxCandidatePairs = 20'000'000;

struct SimilarityOptions {
    double threshold = 0.8;  // report pairs at or over this Jaccard similarity (0.05 to 1)
    int shingle = 5;         // characters per shingle (1 to 50)
    std::string filter = "*";
    bool recursive = false;
    std::size_t maxArticles = kMaxSimilarArticles;  // files beyond it are counted, not compared
};

// The usage error of the options, or empty when they are fine.
std::string SimilarityOptionsProblem(const SimilarityOptions& options);

// Sorted, distinct 64-bit hashes of the text's shingles of `size` characters, after tags and
// white space are removed; a text shorter than one shingle gives one shingle of all of it.
std::vector<std::uint64_t> ArticleShingles(std::string_view text, int size);

// |a ∩ b| / |a ∪ b| of two sorted, distinct hash sets (1 when both are empty).
double JaccardSimilarity(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b);

struct SimilarPair {
    std::size_t first = 0;  // index into the report's articles, first < second
    std::size_t second = 0;
    double similarity = 0;  // exact Jaccard similarity of the shingle sets
};

struct SimilarityReport {
    std::vector<std::string> articles;  // the files compared, in listing order
    std::vector<SkippedFile> skipped;   // files left out, with why
    std::size_t notCompared = 0;        // files beyond options.maxArticles
    std::vector<SimilarPair> pairs;     // most alike first
    std::vector<double> highest;        // per article: its highest pair similarity, 0 if none
    std::size_t candidates = 0;         // candidate pairs checked exactly
    bool candidatesCut = false;         // more than kMaxCandidatePairs candidates
    bool stopped = false;
    double threshold = 0.8;
};

// progress(done, total) after each article read; stop() polled between articles.
using SimilarityProgress = std::function<void(std::size_t done, std::size_t total)>;
using SimilarityStop = std::function<bool()>;

// Compares texts given in memory (tags stripped the same way); no files are involved.
SimilarityReport FindSimilarTexts(const std::vector<std::string>& texts,
                                  const SimilarityOptions& options);

// Compares the articles of a folder (GB18030, UTF-8 and UTF-16 detected). Unreadable, binary,
// empty and oversized files are left out and listed. Fails when the folder cannot be read or
// the options are wrong.
Result<SimilarityReport> FindSimilarArticles(const std::string& folder,
                                             const SimilarityOptions& options,
                                             const SimilarityProgress& progress = {},
                                             const SimilarityStop& stop = {});

struct HistogramBin {
    double from = 0;  // lower bound, included
    double to = 0;    // upper bound, excluded (the last bin includes 1)
    std::size_t articles = 0;
};

// Each article's highest similarity counted in bins: one bin below the threshold, then steps
// of 0.05 (the last up to and including 1).
std::vector<HistogramBin> SimilarityHistogram(const SimilarityReport& report);

// The report as text: one line per pair ("0.953  a.txt  b.txt", names below the first article's
// folder unless withPaths), the histogram, a summary line and what was cut short.
std::string FormatSimilarityReport(const SimilarityReport& report, bool withPaths = false);

// "跳过了 N 个文件：" and one line per file left out with why; empty when none was.
std::string FormatSkippedFiles(const SimilarityReport& report);

}  // namespace proseloom
