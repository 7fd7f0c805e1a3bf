#pragma once
// Crossing up to four keyword groups into phrases, and merging keyword lists.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/engine/random.h"
#include "core/textio/status.h"
#include "core/textio/text_files.h"
#include "core/texttools/items.h"

namespace proseloom {

inline constexpr int kMaxCrossGroups = 4;
// Above this many phrases the window asks first and offers a file instead of the result box: a
// box shows about a million lines well.
inline constexpr std::uint64_t kCrossAskAbove = 1'000'000;

// How each group yields its words (the vertical order).
enum class VerticalOrder : int { Sequential = 0, Shuffled = 1, Random = 2 };
// How the yielded words are arranged in a phrase (the horizontal order).
enum class HorizontalOrder : int { Sequential = 0, Shuffled = 1 };

struct CrossOptions {
    std::vector<std::string> groups;  // up to four word boxes' texts, one word per line
    VerticalOrder vertical = VerticalOrder::Sequential;
    HorizontalOrder horizontal = HorizontalOrder::Sequential;
    std::string separators;  // each character (CR LF one) a separator; empty: none
    bool noRepeat = false;   // drop phrases in which a non-empty word repeats
};

// The words of one group: blank lines dropped; one empty word when nothing is left.
std::vector<std::string> CrossGroupWords(std::string_view text);

// The number of combinations, count(1) x ... x count(4), computed before any phrase is built;
// UINT64_MAX when it does not fit in 64 bits. Phrases dropped for repeats are not subtracted.
std::uint64_t CrossCount(const CrossOptions& options);

// Produces the phrases one at a time, so memory does not grow with their number (except in the
// Random order, which keeps the phrases seen to drop repeats and empty phrases).
class PhraseCrosser {
public:
    PhraseCrosser(const CrossOptions& options, RandomGenerator& rng);
    // The next phrase; false when every combination has been visited.
    bool Next(std::string& phrase);
    // Combinations visited so far.
    std::uint64_t Visited() const { return m_visited; }

private:
    bool Advance();
    std::string_view Yield(int group);
    bool Build(std::string& phrase);

    RandomGenerator& m_rng;
    VerticalOrder m_vertical;
    HorizontalOrder m_horizontal;
    bool m_noRepeat;
    std::array<std::vector<std::string>, kMaxCrossGroups> m_words;
    std::array<std::size_t, kMaxCrossGroups> m_cursor{};  // sequential position per group
    std::array<std::size_t, kMaxCrossGroups> m_pass{};    // passes done of each loop
    std::array<std::string_view, kMaxCrossGroups> m_current{};
    std::array<ShuffleBag, kMaxCrossGroups> m_groupBags;
    std::vector<std::string> m_separators;
    ShuffleBag m_positionBag;
    ShuffleBag m_separatorBag;
    std::unordered_set<std::string> m_seen;  // Random order only
    std::uint64_t m_total = 0;
    std::uint64_t m_visited = 0;
    bool m_started = false;
};

// Every phrase followed by CR LF (Random order: repeats and empty phrases dropped, joined with
// CR LF and none after the last), for the window's result box. `stopped` is polled after each
// phrase.
std::string CrossPhrases(const CrossOptions& options, RandomGenerator& rng,
                         const std::function<bool()>& stopped = {});

// The phrases written to a file instead of the result box (for counts above kCrossAskAbove):
// each followed by CR LF, in `encoding` (Auto and Gbk write GB18030), streamed so memory stays
// flat. `stopped` is polled after each phrase. Gives the number of phrases written; a failed
// create or write is an error, and a partial file is never reported as done.
Result<std::uint64_t> CrossPhrasesToFile(const CrossOptions& options, RandomGenerator& rng,
                                         const std::string& path, TextEncoding encoding,
                                         const std::function<bool()>& stopped = {});

// Pairs line i of list 1 with line i of list 2 (list 2 cut or padded with empty lines to list
// 1's length): first, separator, second. Random: each side drawn from its own shuffle bag.
void MergePairs(std::string_view list1, std::string_view list2, std::string_view separator,
                bool random, RandomGenerator& rng, const ItemSink& sink);

// The lines of one list `perLine` at a time (below 2 means 2), joined by the separator; the last
// may hold fewer. Random: every line once, in shuffle-bag order.
void MergeRuns(std::string_view list, int perLine, std::string_view separator, bool random,
               RandomGenerator& rng, const ItemSink& sink);

}  // namespace proseloom
