#pragma once
// Which suggested phrases the long-tail collector keeps.

#include <string>
#include <string_view>

namespace proseloom {

struct LongTailFilters {
    bool mustContain = true;   // 长尾含关键词: the phrase holds its seed keyword
    bool fuzzy = true;         // 模糊匹配: or is similar enough to it (with mustContain only)
    bool include = false;      // 必须包含: holds one of includeWords
    std::string includeWords;  // "|"-separated
    bool exclude = false;      // 不能包含: holds none of excludeWords
    std::string excludeWords;
};

// A phrase similar enough to its seed passes the fuzzy test.
inline constexpr int kFuzzyThreshold = 69;

// How much of each of the two is made of the other's characters, 0 to 100: every character of
// the phrase takes the first unmatched equal character of the keyword; with n matched, the
// integer part of (n / phrase length * 100 + n / keyword length * 100) / 2. 0 when either is
// empty.
int PhraseSimilarity(std::string_view phrase, std::string_view keyword);

// The filters in order: include words, exclude words, seed or similarity (all ignoring case).
// An empty phrase never passes.
bool PassesFilters(std::string_view phrase, std::string_view seed, const LongTailFilters& filters);

}  // namespace proseloom
