/*
 * Finds a character's pinyin by binary search over the sorted code list and reads the readings and
 * initial stored at the found index. The same lookup, Position, serves both PinyinReadings and
 * PinyinInitial. PlainSyllable works on a reading's text alone.
 */
#include "core/textio/pinyin_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>

#include "core/textio/utf8.h"

namespace proseloom {

// The generated table (pinyin_data.cpp in the build folder): kCodes sorted; the readings of
// kCodes[i] are kReadings[kOffsets[i], kOffsets[i + 1]), separated by blanks.
namespace pinyin_data {
// kOffsets is read at i + 1 even for the last code, so it holds kCount + 1 entries; kInitials runs
// parallel to kCodes, one letter per code.
extern const std::size_t kCount;
extern const char32_t kCodes[];
extern const std::uint32_t kOffsets[];
extern const char kInitials[];
extern const char kReadings[];
}  // namespace pinyin_data

namespace {

// Position of c in the table, or kCount.
std::size_t Position(char32_t c) {
    const char32_t* end = pinyin_data::kCodes + pinyin_data::kCount;
    // The binary search is correct only because kCodes is sorted; kCount is the not-found result
    // that both callers test.
    const char32_t* found = std::lower_bound(pinyin_data::kCodes, end, c);
    return found != end && *found == c ? static_cast<std::size_t>(found - pinyin_data::kCodes)
                                       : pinyin_data::kCount;
}

}  // namespace

std::vector<std::string_view> PinyinReadings(char32_t c) {
    std::vector<std::string_view> readings;
    const std::size_t i = Position(c);
    if (i == pinyin_data::kCount) return readings;
    std::string_view all(pinyin_data::kReadings + pinyin_data::kOffsets[i],
                         pinyin_data::kOffsets[i + 1] - pinyin_data::kOffsets[i]);
    while (!all.empty()) {
        const std::size_t blank = all.find(' ');
        readings.push_back(all.substr(0, blank));
        // Splits on single blanks: "zhōng zhòng" gives "zhōng" and then "zhòng". The last piece
        // has no blank, so find gives npos, the rest becomes empty and the loop ends.
        all = blank == std::string_view::npos ? std::string_view() : all.substr(blank + 1);
    }
    return readings;
}

std::optional<char> PinyinInitial(char32_t c) {
    const std::size_t i = Position(c);
    if (i == pinyin_data::kCount) return std::nullopt;
    return pinyin_data::kInitials[i];
}

std::string PlainSyllable(std::string_view reading) {
    static const std::map<char32_t, char> marked = {
        {U'ā', 'a'}, {U'á', 'a'}, {U'ǎ', 'a'}, {U'à', 'a'}, {U'ē', 'e'}, {U'é', 'e'}, {U'ě', 'e'},
        {U'è', 'e'}, {U'ê', 'e'}, {U'ế', 'e'}, {U'ề', 'e'}, {U'ī', 'i'}, {U'í', 'i'}, {U'ǐ', 'i'},
        {U'ì', 'i'}, {U'ō', 'o'}, {U'ó', 'o'}, {U'ǒ', 'o'}, {U'ò', 'o'}, {U'ū', 'u'}, {U'ú', 'u'},
        {U'ǔ', 'u'}, {U'ù', 'u'}, {U'ü', 'v'}, {U'ǖ', 'v'}, {U'ǘ', 'v'}, {U'ǚ', 'v'}, {U'ǜ', 'v'},
        {U'ń', 'n'}, {U'ň', 'n'}, {U'ǹ', 'n'}, {U'ḿ', 'm'}};
    std::string plain;
    // The loop advances only through DecodeChar, which must move i past each character. Anything
    // neither an ASCII letter nor in the map, such as a tone digit, is dropped, so "lǘ" becomes
    // "lv".
    for (std::size_t i = 0; i < reading.size();) {
        const char32_t c = DecodeChar(reading, i);
        if (c >= 'a' && c <= 'z') plain += static_cast<char>(c);
        if (c >= 'A' && c <= 'Z') plain += static_cast<char>(c - 'A' + 'a');
        if (const auto found = marked.find(c); found != marked.end()) plain += found->second;
    }
    return plain;
}

}  // namespace proseloom
