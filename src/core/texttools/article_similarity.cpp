/*
 * Finds pairs of articles, given in memory or read from a folder, whose sets of character shingles
 * are alike. Each article becomes sorted shingle hashes and then a 128-value MinHash signature,
 * and only the signatures are kept while reading. FinishReport turns the signatures into candidate
 * pairs by banding, drops candidates whose signatures agree too little, and confirms the rest by
 * exact Jaccard similarity on shingles computed again through a callback. The resulting pairs,
 * per-article highest similarities and histogram feed the text report.
 */
#include "core/texttools/article_similarity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/engine/titles.h"
#include "core/textio/shown_names.h"
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

namespace fs = std::filesystem;

constexpr int kHashCount = 128;
using Signature = std::array<std::uint32_t, kHashCount>;
// Candidates whose signatures agree on fewer places than threshold minus this are not checked:
// more than four standard deviations of the estimate at 128 hashes.
constexpr double kEstimateMargin = 0.15;
constexpr double kEpsilon = 1e-9;
// Files read between two progress calls and stop checks.
constexpr std::size_t kReadBatch = 256;

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Besides ASCII white space, this also drops the no-break space and the ideographic space, so
// spacing differences never change a shingle.
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0xA0 ||
           c == 0x3000;
}

std::vector<char32_t> ArticleChars(std::string_view text) {
    const std::string stripped = StripTags(text);
    std::vector<char32_t> chars;
    chars.reserve(stripped.size() / 2);
    for (std::size_t i = 0; i < stripped.size();) {
        const char32_t c = DecodeChar(stripped, i);
        if (!IsBlank(c)) chars.push_back(c);
    }
    return chars;
}

// Folds the code points of one shingle in order, so the same characters in another order hash
// differently, then mixes the result so nearby inputs spread over all 64 bits.
std::uint64_t ShingleHash(const char32_t* chars, std::size_t count) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (std::size_t i = 0; i < count; ++i) h = (h ^ chars[i]) * 0x100000001B3ULL;
    return Mix(h);
}

// Built once from a fixed start state, so every run and every call of MinHash uses the same
// functions and signatures from different calls stay comparable. Multipliers are forced odd with
// "| 1".
struct HashFamily {
    std::array<std::uint64_t, kHashCount> multipliers{};
    std::array<std::uint64_t, kHashCount> addends{};
    HashFamily() {
        std::uint64_t state = 0x5EED5EED2026ULL;
        for (int i = 0; i < kHashCount; ++i) {
            multipliers[i] = Mix(state += 0x9E3779B97F4A7C15ULL) | 1;
            addends[i] = Mix(state += 0x9E3779B97F4A7C15ULL);
        }
    }
};

// Each function i maps a shingle hash to the top 32 bits of (multiplier·h + addend) mod 2^64. The
// signature keeps the minimum per function, so two sets agree at place i with probability equal to
// their Jaccard similarity. An empty set leaves every place at UINT32_MAX; callers skip empty
// articles.
Signature MinHash(const std::vector<std::uint64_t>& shingles) {
    static const HashFamily family;
    Signature signature;
    signature.fill(UINT32_MAX);
    for (std::uint64_t h : shingles)
        for (int i = 0; i < kHashCount; ++i) {
            const auto v =
                static_cast<std::uint32_t>((family.multipliers[i] * h + family.addends[i]) >> 32);
            signature[i] = std::min(signature[i], v);
        }
    return signature;
}

double SignatureAgreement(const Signature& a, const Signature& b) {
    int same = 0;
    for (int i = 0; i < kHashCount; ++i) same += a[i] == b[i];
    return static_cast<double>(same) / kHashCount;
}

struct Banding {
    int rows = 1;
    int bands = kHashCount;
};

// The most rows per band for which a pair right at the threshold still becomes a candidate
// with probability 0.995: fewer false candidates, and pairs above it are found more surely.
Banding ChooseBanding(double threshold) {
    // The loop keeps the last rows value that meets the 0.995 test. For threshold 0.8, rows 6
    // gives 21 bands with 1-(1-0.8^6)^21 ≈ 0.998, while rows 7 (18 bands) gives about 0.986. So
    // the result is 6×21, using 126 of the 128 hashes. A threshold of 1 passes for every rows
    // value and ends at 32×4.
    Banding best;
    for (int rows = 1; rows <= 32; ++rows) {
        const int bands = kHashCount / rows;
        const double miss = std::pow(1 - std::pow(threshold, rows), bands);
        if (1 - miss >= 0.995) best = {rows, bands};
    }
    return best;
}

using PairKey = std::uint64_t;  // first << 32 | second

// The smaller index goes in the high 32 bits, so CheckCandidates reads first < second back out.
// Indices must stay below 2^32.
PairKey KeyOf(std::size_t a, std::size_t b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

void SortUnique(std::vector<PairKey>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

// Adds the pairs of one run of equal band keys; false when the limit is reached.
bool AddBucketPairs(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& entries,
                    std::size_t from, std::size_t to, std::vector<PairKey>& keys) {
    for (std::size_t i = from; i < to; ++i)
        for (std::size_t j = i + 1; j < to; ++j) {
            // The limit counts keys added in this band before deduplication, so it can be reached
            // by pairs that are already present.
            if (keys.size() >= kMaxCandidatePairs) return false;
            keys.push_back(KeyOf(entries[i].second, entries[j].second));
        }
    return true;
}

// Pairs that share all rows of at least one band.
std::vector<PairKey> CandidatePairs(const std::vector<Signature>& signatures, double threshold,
                                    bool& cut) {
    // entries is rewritten for every article in each band. Sorting it by band key groups articles
    // with equal rows into adjacent runs, and each run is one bucket. A band-key collision only
    // adds a false candidate, which CheckCandidates filters out.
    const Banding banding = ChooseBanding(threshold);
    std::vector<PairKey> keys;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries(signatures.size());
    for (int band = 0; band < banding.bands && !cut; ++band) {
        for (std::size_t a = 0; a < signatures.size(); ++a) {
            // The band number seeds the hash. The rows of the band are then folded in one by one.
            std::uint64_t h = Mix(static_cast<std::uint64_t>(band) + 1);
            for (int r = 0; r < banding.rows; ++r)
                h = Mix(h ^ signatures[a][band * banding.rows + r]);
            entries[a] = {h, static_cast<std::uint32_t>(a)};
        }
        std::sort(entries.begin(), entries.end());
        for (std::size_t from = 0, to = 0; from < entries.size() && !cut; from = to) {
            for (to = from + 1; to < entries.size() && entries[to].first == entries[from].first;)
                ++to;
            cut = !AddBucketPairs(entries, from, to, keys);
        }
        // Deduplicating after each band means a pair met in several bands is kept once and does
        // not use up the limit again.
        SortUnique(keys);
    }
    return keys;
}

using ShingleSource = std::function<std::vector<std::uint64_t>(std::size_t)>;

// Exact similarity of the candidates whose signatures come near the threshold.
std::vector<SimilarPair> CheckCandidates(const std::vector<PairKey>& keys,
                                         const std::vector<Signature>& signatures, double threshold,
                                         const ShingleSource& shinglesOf) {
    // Shingles are computed again only for articles that appear in a candidate. They stay cached
    // until the function returns, so each one is computed at most once.
    std::unordered_map<std::size_t, std::vector<std::uint64_t>> cache;
    auto shingles = [&](std::size_t i) -> const std::vector<std::uint64_t>& {
        auto found = cache.find(i);
        if (found == cache.end()) found = cache.emplace(i, shinglesOf(i)).first;
        return found->second;
    };
    std::vector<SimilarPair> pairs;
    for (PairKey key : keys) {
        const std::size_t a = key >> 32, b = key & 0xFFFFFFFFULL;
        if (SignatureAgreement(signatures[a], signatures[b]) < threshold - kEstimateMargin)
            continue;
        const double similarity = JaccardSimilarity(shingles(a), shingles(b));
        // kEpsilon keeps a pair exactly at the threshold from being lost to rounding, e.g. 4/5
        // computed as 0.7999….
        if (similarity + kEpsilon >= threshold) pairs.push_back({a, b, similarity});
    }
    return pairs;
}

void FinishReport(SimilarityReport& report, const std::vector<Signature>& signatures,
                  const SimilarityOptions& options, const ShingleSource& shinglesOf) {
    report.threshold = options.threshold;
    const std::vector<PairKey> keys =
        CandidatePairs(signatures, options.threshold, report.candidatesCut);
    report.candidates = keys.size();
    report.pairs = CheckCandidates(keys, signatures, options.threshold, shinglesOf);
    // Pairs are sorted by similarity from high to low, and ties by (first, second), so the output
    // order does not depend on the order of candidates.
    std::sort(report.pairs.begin(), report.pairs.end(), [](const auto& x, const auto& y) {
        if (x.similarity != y.similarity) return x.similarity > y.similarity;
        return std::tie(x.first, x.second) < std::tie(y.first, y.second);
    });
    // Articles in no confirmed pair keep 0, which the histogram counts in its lowest bin.
    report.highest.assign(report.articles.size(), 0.0);
    for (const SimilarPair& pair : report.pairs)
        for (std::size_t i : {pair.first, pair.second})
            report.highest[i] = std::max(report.highest[i], pair.similarity);
}

struct ReadArticle {
    std::vector<std::uint64_t> shingles;
    std::string problem;  // why the file is left out; empty when it was read
};

ReadArticle ReadArticleShingles(const std::string& path, int size) {
    std::error_code ec;
    // The size is checked before the file is read, so an oversized file is never loaded.
    const auto bytes = fs::file_size(path, ec);
    if (ec) return {{}, "无法读取（" + ec.message() + "）"};
    if (bytes > kMaxComparedFileBytes) return {{}, "文件太大，不像文章"};
    const ReadTextResult read = ReadTextFile(path);
    if (!read.opened) return {{}, read.failure.Message()};
    if (HasBinaryControls(read.text)) return {{}, "二进制文件"};
    // A file that passes every check but has nothing left after tags and blanks are removed is
    // still left out, with its own reason.
    ReadArticle article{ArticleShingles(read.text, size), {}};
    if (article.shingles.empty()) article.problem = "没有文字";
    return article;
}

struct ReadSignature {
    Signature signature{};
    std::string problem;  // why the file is left out; empty when it was read
};

ReadSignature SignatureOfFile(const std::string& path, int size) {
    ReadArticle article = ReadArticleShingles(path, size);
    if (!article.problem.empty()) return {{}, std::move(article.problem)};
    // Only the 512-byte signature is kept per article. The shingles are dropped and read again
    // later only for candidates.
    return {MinHash(article.shingles), {}};
}

// Reads paths[from, to): the second half on a helper thread (reading and hashing take nearly all
// of the time), all on this one when no thread can be started.
std::vector<ReadSignature> ReadBatch(const std::vector<std::string>& paths, std::size_t from,
                                     std::size_t to, int size) {
    // Each thread writes only its own slots of batch, so no lock is needed. The join below must
    // come before returning, because read captures batch by reference.
    std::vector<ReadSignature> batch(to - from);
    auto read = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i)
            batch[i - from] = SignatureOfFile(paths[i], size);
    };
    const std::size_t middle = from + (to - from) / 2;
    std::thread helper;
    try {
        helper = std::thread(read, middle, to);
    } catch (const std::system_error&) {
        // When no thread can be started, the second half is read here before the first, and the
        // result is the same.
        read(middle, to);
    }
    read(from, middle);
    if (helper.joinable()) helper.join();
    return batch;
}

std::string FormatShare(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string FormatBound(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string ShownName(const SimilarityReport& report, std::size_t i, bool withPaths,
                      const std::string& folder) {
    const std::string& path = report.articles[i];
    // rfind(folder, 0) == 0 tests for a prefix. Paths outside that folder, and all paths when
    // withPaths is set, are shown whole.
    if (withPaths || folder.empty() || path.rfind(folder, 0) != 0) return EscapedName(path);
    return EscapedName(path.substr(folder.size()));
}

// Only the folder of the first article is used, including its trailing slash. Names like "#1" have
// no slash and give an empty folder.
std::string CommonFolder(const SimilarityReport& report) {
    if (report.articles.empty()) return {};
    const std::string& path = report.articles.front();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string SimilarityOptionsProblem(const SimilarityOptions& options) {
    // Written as a negated range test, so NaN is rejected too.
    if (!(options.threshold >= 0.05 && options.threshold <= 1))
        return "相似度阈值应在 0.05 到 1 之间";
    if (options.shingle < 1 || options.shingle > 50) return "片段长度应在 1 到 50 个字之间";
    return {};
}

std::vector<std::uint64_t> ArticleShingles(std::string_view text, int size) {
    const std::vector<char32_t> chars = ArticleChars(text);
    std::vector<std::uint64_t> shingles;
    // size below 1 yields no shingles. FindSimilarArticles blocks it with
    // SimilarityOptionsProblem, while FindSimilarTexts does not validate.
    if (chars.empty() || size < 1) return shingles;
    const std::size_t width = static_cast<std::size_t>(size);
    // With 7 characters and size 5, the loop yields the shingles starting at 0, 1 and 2 before
    // deduplication. With 5 or fewer characters, the whole text is one shingle.
    if (chars.size() <= width) return {ShingleHash(chars.data(), chars.size())};
    shingles.reserve(chars.size() - width + 1);
    for (std::size_t i = 0; i + width <= chars.size(); ++i)
        shingles.push_back(ShingleHash(chars.data() + i, width));
    std::sort(shingles.begin(), shingles.end());
    shingles.erase(std::unique(shingles.begin(), shingles.end()), shingles.end());
    return shingles;
}

// Merge walk over the two sorted sets. For example, {1,3,5} and {3,5,7} have 2 in common and a
// union of 3+3-2 = 4, giving 0.5.
double JaccardSimilarity(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    if (a.empty() && b.empty()) return 1;
    std::size_t common = 0;
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            ++common, ++i, ++j;
        }
    }
    return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

SimilarityReport FindSimilarTexts(const std::vector<std::string>& texts,
                                  const SimilarityOptions& options) {
    SimilarityReport report;
    std::vector<Signature> signatures;
    // Maps each article index back to its position in texts, so the callback can rebuild
    // skipped-free shingles. Articles are named "#N" by 1-based position in texts.
    std::vector<std::size_t> sourceOf;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto shingles = ArticleShingles(texts[i], options.shingle);
        const std::string name = "#" + std::to_string(i + 1);
        if (shingles.empty()) {
            report.skipped.push_back({name, "没有文字"});
            continue;
        }
        report.articles.push_back(name);
        signatures.push_back(MinHash(shingles));
        sourceOf.push_back(i);
    }
    FinishReport(report, signatures, options, [&](std::size_t i) {
        return ArticleShingles(texts[sourceOf[i]], options.shingle);
    });
    return report;
}

Result<SimilarityReport> FindSimilarArticles(const std::string& folder,
                                             const SimilarityOptions& options,
                                             const SimilarityProgress& progress,
                                             const SimilarityStop& stop) {
    if (std::string problem = SimilarityOptionsProblem(options); !problem.empty())
        return Status::Failure(problem);
    Result<FolderFiles> listed = ListFolderFiles(folder, options.filter, {options.recursive});
    if (!listed) return listed.GetStatus();
    SimilarityReport report;
    report.skipped = std::move(listed->skipped);
    std::vector<std::string>& paths = listed->paths;
    // Only the first maxArticles listed paths are kept. The rest are counted in notCompared.
    if (paths.size() > options.maxArticles) {
        report.notCompared = paths.size() - options.maxArticles;
        paths.resize(options.maxArticles);
    }
    std::vector<Signature> signatures;
    for (std::size_t from = 0; from < paths.size(); from += kReadBatch) {
        // The stop request is checked before each batch of 256. When it is set, the report is
        // still finished from the articles read so far.
        if (stop && stop()) {
            report.stopped = true;
            break;
        }
        const std::size_t to = std::min(paths.size(), from + kReadBatch);
        std::vector<ReadSignature> batch = ReadBatch(paths, from, to, options.shingle);
        for (std::size_t i = from; i < to; ++i) {
            ReadSignature& read = batch[i - from];
            if (read.problem.empty()) {
                report.articles.push_back(paths[i]);
                signatures.push_back(read.signature);
            } else {
                report.skipped.push_back({paths[i], std::move(read.problem)});
            }
        }
        // progress receives the number of paths handled so far, including skipped ones, out of all
        // paths to compare.
        if (progress) progress(to, paths.size());
    }
    // Candidates are confirmed by reading their files again from disk.
    FinishReport(report, signatures, options, [&](std::size_t i) {
        return ReadArticleShingles(report.articles[i], options.shingle).shingles;
    });
    return report;
}

std::vector<HistogramBin> SimilarityHistogram(const SimilarityReport& report) {
    const double threshold = report.threshold;
    std::vector<HistogramBin> bins;
    // With threshold 0.8 the bins are 0–0.8, 0.8–0.85, 0.85–0.9, 0.9–0.95 and 0.95–1. kEpsilon
    // stops a rounded sum near 1 from adding another bin. The bins.size() == 1 test still gives
    // threshold 1 a bin from 1 to 1.
    if (threshold > 0) bins.push_back({0, threshold, 0});
    for (double from = threshold; from < 1 - kEpsilon || bins.size() == 1; from += 0.05)
        bins.push_back({from, std::min(1.0, from + 0.05), 0});
    for (double value : report.highest) {
        std::size_t bin = 0;
        while (bin + 1 < bins.size() && value + kEpsilon >= bins[bin + 1].from) ++bin;
        ++bins[bin].articles;
    }
    return bins;
}

std::string FormatSimilarityReport(const SimilarityReport& report, bool withPaths) {
    const std::string folder = CommonFolder(report);
    std::string text;
    for (const SimilarPair& pair : report.pairs)
        text += FormatShare(pair.similarity) + "  " +
                ShownName(report, pair.first, withPaths, folder) + "  " +
                ShownName(report, pair.second, withPaths, folder) + "\n";
    text += "最高相似度分布（篇数）：\n";
    for (const HistogramBin& bin : SimilarityHistogram(report))
        text += "  " + FormatBound(bin.from) + "-" + FormatBound(bin.to) + "  " +
                std::to_string(bin.articles) + "\n";
    text += "比较了 " + std::to_string(report.articles.size()) + " 篇文章，找到 " +
            std::to_string(report.pairs.size()) + " 对相似度不低于 " +
            FormatBound(report.threshold) + " 的文章（精确核对了 " +
            std::to_string(report.candidates) + " 对候选）。\n";
    if (report.stopped) text += "已中断：只比较了读到的文章。\n";
    if (report.candidatesCut)
        text += "候选对太多，只核对了前 " + std::to_string(kMaxCandidatePairs) +
                " 对：结果可能不全。\n";
    if (report.notCompared > 0)
        text += "文件太多：只比较了前 " +
                std::to_string(report.articles.size() + report.skipped.size()) + " 个，余下 " +
                std::to_string(report.notCompared) + " 个没有比较。\n";
    return text;
}

std::string FormatSkippedFiles(const SimilarityReport& report) {
    if (report.skipped.empty()) return {};
    std::string text = "跳过了 " + std::to_string(report.skipped.size()) + " 个文件：\n";
    for (const SkippedFile& file : report.skipped)
        text += "  " + EscapedName(file.path) + "：" + file.reason + "\n";
    return text;
}

}  // namespace proseloom
