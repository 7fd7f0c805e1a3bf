#include "core/texttools/pinyin_convert.h"

#include <cstdint>
#include <map>
#include <vector>

#include "core/textio/pinyin_table.h"
#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "core/texttools/line_map.h"

namespace proseloom {
namespace {

// The syllable of every GB2312 Chinese character (lead byte B0 to F7, trail byte A1 to FE),
// found by code point.
struct SyllableTable {
    std::vector<std::string> syllables{std::string()};  // 0: no reading
    std::vector<std::uint16_t> index = std::vector<std::uint16_t>(0x10000, 0);

    SyllableTable() {
        std::map<std::string, std::uint16_t> known;
        for (int lead = 0xB0; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::string text = Gb18030ToUtf8(std::string_view(bytes, 2));
                std::size_t at = 0;
                const char32_t c = DecodeChar(text, at);
                const std::vector<std::string_view> readings = PinyinReadings(c);
                if (c > 0xFFFF || readings.empty()) continue;
                const std::string plain = PlainSyllable(readings.front());
                if (plain.empty()) continue;
                auto [entry, added] =
                    known.emplace(plain, static_cast<std::uint16_t>(syllables.size()));
                if (added) syllables.push_back(plain);
                index[c] = entry->second;
            }
        }
    }
};

const SyllableTable& Table() {
    static const SyllableTable table;
    return table;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Appends a syllable formatted by the options; `firstOfLine` tells it is the line's first.
void AppendSyllable(std::string_view syllable, const PinyinOptions& options, bool firstOfLine,
                    std::string& out) {
    const std::size_t start = out.size();
    out.append(options.initialsOnly ? syllable.substr(0, 1) : syllable);
    switch (options.letterCase) {
        case PinyinCase::FirstOfLine:
            if (firstOfLine) out[start] = Upper(out[start]);
            break;
        case PinyinCase::EachSyllable:
            out[start] = Upper(out[start]);
            break;
        case PinyinCase::Upper:
            for (std::size_t k = start; k < out.size(); ++k) out[k] = Upper(out[k]);
            break;
        case PinyinCase::Lower:
            break;
    }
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
        if (!IsKept(c, keepSpaces) || (c == ' ' && to == from)) continue;
        out[to++] = c;
    }
    while (to > from && out[to - 1] == ' ') --to;
    out.resize(to);
}

}  // namespace

std::string_view PinyinSyllable(char32_t c) {
    if (c > 0xFFFF) return {};
    const SyllableTable& table = Table();
    return table.syllables[table.index[c]];
}

void AppendPinyinLine(std::string_view line, const PinyinOptions& options, std::string& out) {
    const SyllableTable& table = Table();
    const std::size_t lineStart = out.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    bool previousHadReading = false;
    bool syllableSeen = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t ascii = SkipAscii(bytes, i, line.size());
        if (ascii > i) {
            out.append(line.substr(i, ascii - i));
            previousHadReading = false;
            i = ascii;
            continue;
        }
        const std::size_t start = i;
        const char32_t c = DecodeChar(line, i);
        const std::string_view syllable =
            c <= 0xFFFF ? std::string_view(table.syllables[table.index[c]]) : std::string_view();
        if (syllable.empty()) {
            out.append(line.substr(start, i - start));
            previousHadReading = false;
            continue;
        }
        if (start > 0 && !previousHadReading) out += ' ';
        AppendSyllable(syllable, options, !syllableSeen, out);
        if (i < line.size()) out += ' ';
        previousHadReading = true;
        syllableSeen = true;
    }
    if (options.alnumOnly) KeepAlnum(out, lineStart, options.keepSpaces);
}

bool PinyinLines(std::string_view text, const PinyinOptions& options, const ItemSink& sink) {
    std::string converted;
    return ForEachLine(text, [&](std::string_view line) {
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
