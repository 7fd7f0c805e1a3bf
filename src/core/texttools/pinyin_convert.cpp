/*
 * Converts the Chinese characters of UTF-8 text to pinyin syllables, line by line. SyllableTable
 * is built once by Table() and maps each code point from the GB2312 range to a shared, padded
 * syllable. AppendPinyinLine copies ASCII runs and characters without a reading unchanged. It
 * writes every other character's syllable through WriteSyllable, spacing syllables off from their
 * neighbours. PinyinLines hands each converted line to a sink, while ToPinyin joins the lines
 * through MapLines.
 */
#include "core/texttools/pinyin_convert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "core/textio/pinyin_table.h"
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "core/texttools/line_map.h"

namespace proseloom {
namespace {

// A syllable padded to eight bytes, so that writing one is a single fixed-size copy.
struct Syllable {
    // Bytes past length stay zero; a length of 0 marks no reading.
    std::array<char, 8> letters{};
    std::uint8_t length = 0;
};

// The syllable of every GB2312 Chinese character (lead byte B0 to F7, trail byte A1 to FE),
// found by code point.
struct SyllableTable {
    // Entry 0 is the empty syllable, so index value 0 means no reading; index holds one slot per
    // code point up to 0xFFFF.
    std::vector<Syllable> syllables{Syllable()};  // 0: no reading
    std::vector<std::uint16_t> index = std::vector<std::uint16_t>(0x10000, 0);

    SyllableTable() {
        // Maps each plain syllable to its entry, so characters that share a syllable share one
        // entry.
        std::map<std::string, std::uint16_t> known;
        for (int lead = 0xB0; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::string text = Gb18030ToUtf8(std::string_view(bytes, 2));
                std::size_t at = 0;
                const char32_t c = DecodeChar(text, at);
                const std::vector<std::string_view> readings = PinyinReadings(c);
                // Only the first reading is kept; characters above 0xFFFF or without a reading
                // keep index 0.
                if (c > 0xFFFF || readings.empty()) continue;
                const std::string plain = PlainSyllable(readings.front());
                if (plain.empty() || plain.size() > 7) continue;
                auto [entry, added] =
                    known.emplace(plain, static_cast<std::uint16_t>(syllables.size()));
                if (added) {
                    Syllable syllable;
                    plain.copy(syllable.letters.data(), plain.size());
                    syllable.length = static_cast<std::uint8_t>(plain.size());
                    syllables.push_back(syllable);
                }
                index[c] = entry->second;
            }
        }
    }

    // Code points above 0xFFFF fall to entry 0, the empty syllable.
    const Syllable& Of(char32_t c) const { return syllables[c <= 0xFFFF ? index[c] : 0]; }
};

const SyllableTable& Table() {
    // A function-local static is built on the first call, and C++11 makes that initialization
    // thread-safe.
    static const SyllableTable table;
    return table;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Writes a syllable formatted by the options at `to` and gives the end; `firstOfLine` tells it
// is the line's first.
char* WriteSyllable(const Syllable& syllable, const PinyinOptions& options, bool firstOfLine,
                    char* to) {
    // All eight bytes are copied whatever the length; the returned end decides what counts, which
    // is the first letter alone when initialsOnly is set.
    std::memcpy(to, syllable.letters.data(), syllable.letters.size());
    char* const end = to + (options.initialsOnly ? 1 : syllable.length);
    switch (options.letterCase) {
        case PinyinCase::FirstOfLine:
            // The caller passes !syllableSeen, so only the line's first syllable is capitalised.
            if (firstOfLine) to[0] = Upper(to[0]);
            break;
        case PinyinCase::EachSyllable:
            to[0] = Upper(to[0]);
            break;
        case PinyinCase::Upper:
            for (char* k = to; k < end; ++k) *k = Upper(*k);
            break;
        case PinyinCase::Lower:
            break;
    }
    return end;
}

// DecodeChar with the three-byte characters of Chinese text decoded in place.
char32_t NextChar(std::string_view line, std::size_t& i) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data()) + i;
    // Lead bytes E1 to EC followed by two continuation bytes are decoded straight from 4+6+6 bits,
    // and the size check ensures both bytes exist. Any other sequence goes to DecodeChar.
    if (p[0] >= 0xE1 && p[0] <= 0xEC && i + 2 < line.size() && (p[1] & 0xC0) == 0x80 &&
        (p[2] & 0xC0) == 0x80) {
        i += 3;
        return static_cast<char32_t>((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    }
    return DecodeChar(line, i);
}

bool IsKept(char c, bool keepSpaces) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (keepSpaces && c == ' ');
}

// Keeps only letters and digits (and spaces) of out[from...], trimming spaces at both ends.
void KeepAlnum(std::string& out, std::size_t from, bool keepSpaces) {
    std::size_t to = from;
    for (std::size_t k = from; k < out.size(); ++k) {
        const char c = out[k];
        // A space is dropped while nothing has been kept, trailing spaces are cut below, and runs
        // of spaces inside the line remain.
        if (!IsKept(c, keepSpaces) || (c == ' ' && to == from)) continue;
        out[to++] = c;
    }
    while (to > from && out[to - 1] == ' ') --to;
    out.resize(to);
}

}  // namespace

std::string_view PinyinSyllable(char32_t c) {
    const Syllable& syllable = Table().Of(c);
    return std::string_view(syllable.letters.data(), syllable.length);
}

void AppendPinyinLine(std::string_view line, const PinyinOptions& options, std::string& out) {
    const SyllableTable& table = Table();
    const std::size_t lineStart = out.size();
    // A character of three bytes becomes at most a syllable of six letters and two spaces, and
    // the last syllable's letters are copied as eight bytes.
    out.resize(lineStart + line.size() * 3 + 8);
    char* to = out.data() + lineStart;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    bool previousHadReading = false;
    bool syllableSeen = false;
    std::size_t i = 0;
    while (i < line.size()) {
        // SkipAscii gives the end of the ASCII run, which is copied whole. Clearing
        // previousHadReading makes the next syllable start with a space.
        if (bytes[i] < 0x80) {
            const std::size_t ascii = SkipAscii(bytes, i, line.size());
            to = std::copy(line.data() + i, line.data() + ascii, to);
            previousHadReading = false;
            i = ascii;
            continue;
        }
        const std::size_t start = i;
        const Syllable& syllable = table.Of(NextChar(line, i));
        // Characters without a reading keep their original bytes.
        if (syllable.length == 0) {
            to = std::copy(line.data() + start, line.data() + i, to);
            previousHadReading = false;
            continue;
        }
        // A space goes before a syllable only when something other than a syllable precedes it,
        // and after one unless the line ends. "a中文b" becomes "a zhong wen b".
        if (start > 0 && !previousHadReading) *to++ = ' ';
        to = WriteSyllable(syllable, options, !syllableSeen, to);
        if (i < line.size()) *to++ = ' ';
        previousHadReading = true;
        syllableSeen = true;
    }
    // Shrinks out from the generous reserve down to the bytes actually written.
    out.resize(static_cast<std::size_t>(to - out.data()));
    // KeepAlnum works only from lineStart, so earlier lines in out stay untouched.
    if (options.alnumOnly) KeepAlnum(out, lineStart, options.keepSpaces);
}

bool PinyinLines(std::string_view text, const PinyinOptions& options, const ItemSink& sink) {
    std::string converted;
    return ForEachLine(text, [&](std::string_view line) {
        // The buffer is reused for every line, and the sink sees it only until the next line.
        converted.clear();
        AppendPinyinLine(line, options, converted);
        return sink(converted);
    });
}

std::string ToPinyin(std::string_view text, const PinyinOptions& options) {
    return MapLines(text, [&options](std::string_view line, std::string& out) {
        AppendPinyinLine(line, options, out);
    });
}

}  // namespace proseloom
