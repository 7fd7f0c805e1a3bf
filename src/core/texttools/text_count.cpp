/*
 * Counts characters, spaces, lines and case-blind occurrences in a UTF-8 text, each in a single
 * pass. Character counting takes runs of ASCII bytes in bulk and steps over every other character
 * with NextCharEnd.
 */
#include "core/texttools/text_count.h"

#include <algorithm>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

std::int64_t CountCharacters(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::int64_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        // A result past i marks the end of an ASCII run, and the whole run is counted by its
        // length at once.
        const std::size_t ascii = SkipAscii(bytes, i, text.size());
        if (ascii > i) {
            count += static_cast<std::int64_t>(ascii - i);
            // A CR LF pair inside the run counts once.
            for (const char* p = text.data() + i; p < text.data() + ascii - 1; ++p)
                if (p[0] == '\r' && p[1] == '\n') --count;
            i = ascii;
            continue;
        }
        i = NextCharEnd(text, i);
        ++count;
    }
    return count;
}

std::int64_t CountSpaces(std::string_view text) {
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), ' '));
}

std::int64_t CountLines(std::string_view text) {
    std::int64_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR counts only when no LF follows it. So "a\r\nb" has one break and two lines, and
        // "a\r" also has two lines.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++breaks;
    }
    return breaks + 1;
}

std::int64_t CountOccurrences(std::string_view text, std::string_view needle) {
    if (needle.empty()) return 0;  // it would be found again at the same place for ever
    std::int64_t count = 0;
    std::size_t length = 0;
    for (std::size_t at = FindNoCase(text, needle, 0, length); at != std::string_view::npos;
         at = FindNoCase(text, needle, at + std::max<std::size_t>(length, 1), length))
        ++count;
    return count;
}

}  // namespace proseloom
