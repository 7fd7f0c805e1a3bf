/*
 * Compares two texts in two ways. CompareWords treats each non-empty line as a word and lists, for
 * each side, the copies the other side lacks, counting repeats. CompareTexts pairs lines by index
 * and cuts each line into tokens at separator characters. MatchTokens links tokens by character
 * overlap less a distance penalty, and AppendLine renders each side as HTML: unmatched tokens in
 * purple, matched ones with their unpaired characters in red. MatchTokens sets the `partner`
 * fields that AppendLine reads, so matching must run before rendering.
 */
#include "core/texttools/compare.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"
#include "core/textio/web_text.h"
#include "core/texttools/items.h"

namespace proseloom {

namespace {

// A score above 0 needs the two tokens fewer than this many places apart: the similarity is at
// most 100 and each place costs 10. Scanning only these gives the full scan's result.
constexpr int kReach = 10;

std::vector<std::string_view> NonEmptyLines(std::string_view text) {
    std::vector<std::string_view> items;
    ForEachLine(text, [&items](std::string_view line) {
        if (!line.empty()) items.push_back(line);
        return true;
    });
    return items;
}

// "=" separates only when asked. TokenizeLine passes false for tag-like lines, so an attribute
// such as a=b stays one token.
bool IsSeparator(char32_t c, bool equalsSeparates) {
    switch (c) {
        case ' ':
        case '&':
        case '<':
        case '>':
        case '?':
        case '!':
        case ',':
        case ';':
        case '/':
        case '\\':
        case '-':
        case U'？':
        case U'！':
        case U'，':
        case U'；':
        case U'。':
            return true;
        case '=':
            return equalsSeparates;
        default:
            return false;
    }
}

std::vector<char32_t> CharsOf(std::string_view text) {
    std::vector<char32_t> chars;
    chars.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) chars.push_back(DecodeChar(text, i));
    return chars;
}

std::vector<char32_t> SortedChars(std::string_view text) {
    std::vector<char32_t> chars = CharsOf(text);
    std::sort(chars.begin(), chars.end());
    return chars;
}

// Characters of two sorted lists that pair one to one with equal ones.
std::size_t CommonCount(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] < b[j]) {
            ++i;
        } else if (b[j] < a[i]) {
            ++j;
        } else {
            ++n;
            ++i;
            ++j;
        }
    }
    return n;
}

// (100n/|a| + 100n/|b|) / 2 cut to an integer, in exact arithmetic.
int SimilarityOf(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
    // An empty side scores 0, which also avoids dividing by zero.
    if (a.empty() || b.empty()) return 0;
    const auto n = static_cast<std::uint64_t>(CommonCount(a, b));
    const std::uint64_t sizeA = a.size();
    const std::uint64_t sizeB = b.size();
    // For |a| = 3, |b| = 2 and n = 2, the result is 100·2·5 / 12 = 83. The 64-bit arithmetic keeps
    // the product from overflowing.
    return static_cast<int>(100 * n * (sizeA + sizeB) / (2 * sizeA * sizeB));
}

// Byte offsets of a text's characters, and one past the last.
std::vector<std::size_t> CharStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i = NextCharEnd(text, i)) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// Which characters of each token have an equal partner: each character of `a`, from the last,
// takes the last free equal character of `b`.
void PairChars(std::string_view a, std::string_view b, std::vector<bool>& pairedA,
               std::vector<bool>& pairedB) {
    const std::vector<char32_t> charsA = CharsOf(a);
    const std::vector<char32_t> charsB = CharsOf(b);
    pairedA.assign(charsA.size(), false);
    pairedB.assign(charsB.size(), false);
    std::unordered_map<char32_t, std::vector<std::size_t>> freeInB;
    for (std::size_t k = 0; k < charsB.size(); ++k) freeInB[charsB[k]].push_back(k);
    // Walking backwards with back() pairs late characters first: for a = "aa" and b = "a", only
    // the second "a" of a is paired.
    for (std::size_t i = charsA.size(); i-- > 0;) {
        const auto found = freeInB.find(charsA[i]);
        if (found == freeInB.end() || found->second.empty()) continue;
        pairedA[i] = true;
        pairedB[found->second.back()] = true;
        found->second.pop_back();
    }
}

void AppendSpan(std::string& out, std::string_view open, std::string_view text) {
    out += open;
    out += HtmlEscape(text);
    out += "</span>";
}

// A matched token: runs of paired characters as they are, runs of unpaired ones in red.
void AppendMatched(std::string& out, std::string_view text, const std::vector<bool>& paired) {
    const std::vector<std::size_t> starts = CharStarts(text);
    std::size_t run = 0;
    // One pass over the runs; the step with i equal to the size flushes the last run. An empty
    // token writes nothing.
    for (std::size_t i = 1; i <= paired.size(); ++i) {
        if (i < paired.size() && paired[i] == paired[run]) continue;
        const std::string_view part = text.substr(starts[run], starts[i] - starts[run]);
        if (paired[run])
            out += HtmlEscape(part);
        else
            AppendSpan(out, "<span style=color:red>", part);
        run = i;
    }
}

void AppendLine(std::string& out, const std::vector<CompareToken>& tokens,
                const std::vector<CompareToken>& others, bool first) {
    std::vector<bool> pairedHere;
    std::vector<bool> pairedThere;
    for (const CompareToken& token : tokens) {
        if (token.text.empty()) continue;
        if (token.partner < 0) {
            AppendSpan(out, "<span style=\"color:#800080\">", token.text);
            continue;
        }
        const std::string_view other = others[static_cast<std::size_t>(token.partner)].text;
        // The first side's token is always PairChars' `a`. The pairing depends on direction, so
        // this gives both renderings the same pairs.
        if (first)
            PairChars(token.text, other, pairedHere, pairedThere);
        else
            PairChars(other, token.text, pairedThere, pairedHere);
        AppendMatched(out, token.text, pairedHere);
    }
    // Every line, even an empty one, ends with "<br>", so the two sides stay row for row.
    out += "<br>";
}

}  // namespace

WordCompareResult CompareWords(std::string_view first, std::string_view second) {
    const std::vector<std::string_view> lists[] = {NonEmptyLines(first), NonEmptyLines(second)};
    // Each distinct word gets a number once, so the passes after the first hash nothing. Per
    // word: occurrences in the first list less those in the second; a surplus on one side is
    // how many of its earliest copies are left over.
    std::unordered_map<std::string_view, std::uint32_t> numbers;
    numbers.reserve(lists[0].size() + lists[1].size());
    std::vector<std::int64_t> surplus;
    std::vector<std::uint32_t> itemWords[2];
    for (int side = 0; side < 2; ++side) {
        itemWords[side].reserve(lists[side].size());
        for (std::string_view item : lists[side]) {
            const auto [at, added] =
                numbers.try_emplace(item, static_cast<std::uint32_t>(surplus.size()));
            // A new word gets the next index into `surplus`.
            if (added) surplus.push_back(0);
            surplus[at->second] += side == 0 ? 1 : -1;
            itemWords[side].push_back(at->second);
        }
    }
    WordCompareResult result;
    std::vector<std::string_view>* left[] = {&result.onlyFirst, &result.onlySecond};
    for (int side = 0; side < 2; ++side) {
        const std::int64_t step = side == 0 ? 1 : -1;  // the sign of this side's surplus
        for (std::size_t i = 0; i < lists[side].size(); ++i) {
            std::int64_t& count = surplus[itemWords[side][i]];
            // With a, a, b against a, c, the surpluses are a = 1, b = 1, c = -1. The first side
            // keeps its first "a" and "b", and the second side keeps "c".
            if (count * step <= 0) continue;
            left[side]->push_back(lists[side][i]);
            count -= step;
        }
    }
    return result;
}

std::vector<CompareToken> TokenizeLine(std::string_view line) {
    // In a line with "<", "=" and ">", "=" does not split tokens.
    const bool tagLike = line.find('<') != std::string_view::npos &&
                         line.find('=') != std::string_view::npos &&
                         line.find('>') != std::string_view::npos;
    std::vector<CompareToken> tokens;
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t at = i;
        // DecodeChar has already moved i past the character, so a non-separator just continues.
        if (!IsSeparator(DecodeChar(line, i), !tagLike)) continue;
        // Both the piece before the separator (possibly empty) and the separator become tokens: "a
        // b" gives "a", " ", "", " ", "b". Empty tokens are skipped when matching and rendering.
        tokens.push_back({line.substr(pieceStart, at - pieceStart)});
        tokens.push_back({line.substr(at, i - at)});
        pieceStart = i;
    }
    tokens.push_back({line.substr(pieceStart)});
    return tokens;
}

int Similarity(std::string_view a, std::string_view b) {
    return SimilarityOf(SortedChars(a), SortedChars(b));
}

void MatchTokens(std::vector<CompareToken>& first, std::vector<CompareToken>& second) {
    std::vector<std::vector<char32_t>> charsOfSecond(second.size());
    for (std::size_t k = 0; k < second.size(); ++k) charsOfSecond[k] = SortedChars(second[k].text);
    const int count1 = static_cast<int>(first.size());
    const int count2 = static_cast<int>(second.size());
    for (int j = 0; j < count1; ++j) {
        if (first[static_cast<std::size_t>(j)].text.empty()) continue;
        const std::vector<char32_t> chars = SortedChars(first[static_cast<std::size_t>(j)].text);
        int best = -1;
        int bestScore = 0;
        // Only k within kReach - 1 of j can score above 0. Tokens of the first line are matched
        // greedily in order, and a second-side token already taken is skipped.
        for (int k = std::max(0, j - kReach + 1); k < std::min(count2, j + kReach); ++k) {
            const CompareToken& candidate = second[static_cast<std::size_t>(k)];
            if (candidate.text.empty() || candidate.partner >= 0) continue;
            const int score = SimilarityOf(chars, charsOfSecond[static_cast<std::size_t>(k)]) -
                              10 * std::abs(j - k);
            if (score > bestScore) {
                best = k;
                bestScore = score;
            }
            // 100 is the most any score can reach, and only at k equal to j, so no later candidate
            // can win.
            if (score == 100) break;
        }
        if (best < 0) continue;
        // The link is made both ways, which AppendLine relies on from either side.
        first[static_cast<std::size_t>(j)].partner = best;
        second[static_cast<std::size_t>(best)].partner = j;
    }
}

TextCompareHtml CompareTexts(std::string_view first, std::string_view second) {
    const std::vector<std::string_view> lines1 = SplitItems(first, "");
    const std::vector<std::string_view> lines2 = SplitItems(second, "");
    TextCompareHtml html;
    const std::size_t count = std::max(lines1.size(), lines2.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A missing line counts as empty and gives one empty token, so the other side's tokens all
        // render as unmatched.
        std::vector<CompareToken> tokens1 =
            TokenizeLine(i < lines1.size() ? lines1[i] : std::string_view());
        std::vector<CompareToken> tokens2 =
            TokenizeLine(i < lines2.size() ? lines2[i] : std::string_view());
        MatchTokens(tokens1, tokens2);
        AppendLine(html.first, tokens1, tokens2, true);
        AppendLine(html.second, tokens2, tokens1, false);
    }
    return html;
}

std::string TextAsHtml(std::string_view text) {
    // Line breaks become "<br>" only after escaping, so the inserted markup is not escaped.
    return ReplaceAll(HtmlEscape(ToCrLf(text)), kCrLf, "<br>");
}

std::string WordCompareCaption(const WordCompareResult& result) {
    return "词1+" + std::to_string(result.onlyFirst.size()) + "；词2+" +
           std::to_string(result.onlySecond.size());
}

}  // namespace proseloom
