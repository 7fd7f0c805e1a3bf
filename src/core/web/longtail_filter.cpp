/*
 * Decides which suggested phrases are kept. A similarity score counts the characters that phrase
 * and seed share, each keyword character used at most once. The filter chain rejects on the
 * include and exclude word lists, then requires the seed, or with fuzzy matching a score above the
 * threshold.
 */
#include "core/web/longtail_filter.h"

#include <vector>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

std::vector<char32_t> Characters(std::string_view text) {
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < text.size();) chars.push_back(DecodeChar(text, i));
    return chars;
}

// An include list with no words restricts nothing (a ticked box left empty).
bool HasWords(std::string_view words) {
    return words.find_first_not_of("| \t") != std::string_view::npos;
}

}  // namespace

int PhraseSimilarity(std::string_view phrase, std::string_view keyword) {
    const std::vector<char32_t> p = Characters(phrase);
    const std::vector<char32_t> k = Characters(keyword);
    if (p.empty() || k.empty()) return 0;
    std::vector<bool> used(k.size(), false);
    std::size_t matched = 0;
    for (const char32_t c : p) {
        for (std::size_t j = 0; j < k.size(); ++j) {
            // Each keyword character is consumed once. For example, phrase "aab" against keyword
            // "ab" matches a and b, so n=2 and the score is (2/3*100 + 2/2*100)/2 = 83.33, which
            // gives 83.
            if (used[j] || k[j] != c) continue;
            used[j] = true;
            ++matched;
            break;
        }
    }
    const double n = static_cast<double>(matched);
    const double score =
        (n / static_cast<double>(p.size()) * 100.0 + n / static_cast<double>(k.size()) * 100.0) /
        2.0;
    return static_cast<int>(score);
}

bool PassesFilters(std::string_view phrase, std::string_view seed, const LongTailFilters& filters) {
    if (phrase.empty()) return false;
    if (filters.include && HasWords(filters.includeWords) &&
        !MatchWordList(phrase, filters.includeWords, true).found)
        return false;
    if (filters.exclude && MatchWordList(phrase, filters.excludeWords, true).found) return false;
    // Without mustContain, every phrase that got past the word lists passes. With it, a hit on the
    // seed passes before any similarity is computed.
    if (!filters.mustContain || FindNoCase(phrase, seed) != std::string_view::npos) return true;
    return filters.fuzzy && PhraseSimilarity(phrase, seed) > kFuzzyThreshold;
}

}  // namespace proseloom
