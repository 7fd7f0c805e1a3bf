/*
 * Implements the UTF-8 text helpers on byte strings. Offsets are 0-based bytes inside the file and
 * 1-based ints for callers. Case-insensitive search is the shared base: FindNoCase compares ASCII
 * needles byte by byte and folds other needles with ICU, reporting the bytes matched, and
 * ReplaceAll, FindBetween and MatchWordList all build on it. Character counting and cutting step
 * with NextCharEnd, so each invalid byte counts as one character, and SkipChars treats CR LF as
 * one. ExtractNextBetween keeps its iteration state only in the caller's position, where -2 marks
 * an exhausted search.
 */
#include "core/textio/text_utils.h"

#include <unicode/uchar.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/textio/utf8.h"

namespace proseloom {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Chooses the search path in FindNoCase: an ASCII needle can be compared byte by byte, because in
// well-formed UTF-8 an ASCII byte never lies inside a multi-byte sequence.
bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Starts at index 1 because the caller has already matched index 0, and the caller's loop bound
// keeps at + needle.size() within hay. Bytes at 0x80 and above pass AsciiLower unchanged, so they
// never equal a lowered ASCII needle byte.
bool RestEqualsNoCase(std::string_view hay, std::size_t at, std::string_view needle) {
    for (std::size_t k = 1; k < needle.size(); ++k) {
        if (AsciiLower(hay[at + k]) != AsciiLower(needle[k])) return false;
    }
    return true;
}

std::size_t FindAsciiNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
    const char first = AsciiLower(needle[0]);
    const bool letter = IsAsciiLetter(first);
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        // The memchr span holds only starts where the whole needle still fits: with hay size 10,
        // needle size 3 and i 2 it scans 6 bytes, indices 2 to 7.
        if (!letter) {
            // Markers such as "<meta" start with a caseless byte: let memchr skip ahead.
            const void* hit =
                std::memchr(hay.data() + i, first, hay.size() - needle.size() + 1 - i);
            if (hit == nullptr) return npos;
            // When the rest does not match, the loop's ++i steps past this hit and memchr resumes
            // after it.
            i = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
        } else if (AsciiLower(hay[i]) != first) {
            continue;
        }
        if (RestEqualsNoCase(hay, i, needle)) return i;
    }
    return npos;
}

// ICU simple default folding maps each code point to exactly one code point, so the Kelvin sign
// U+212A folds to 'k'.
char32_t Fold(char32_t c) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// `length` receives the bytes matched, which folding can make differ from the needle's.
std::size_t FindFoldedNoCase(std::string_view hay, std::string_view needle, std::size_t from,
                             std::size_t& length) {
    // The match compares folded code points one by one, so it covers as many characters as the
    // needle while its bytes may differ: needle "ſ" (two bytes) folds to 's' and matches a
    // one-byte "S", giving length 1.
    std::u32string folded;
    for (std::size_t i = 0; i < needle.size();) folded.push_back(Fold(DecodeChar(needle, i)));
    for (std::size_t i = from; i < hay.size(); i = NextCharEnd(hay, i)) {
        std::size_t j = i;
        std::size_t k = 0;
        while (k < folded.size() && j < hay.size() && Fold(DecodeChar(hay, j)) == folded[k]) ++k;
        if (k == folded.size()) {
            length = j - i;
            return i;
        }
    }
    return npos;
}

std::size_t Find(std::string_view hay, std::string_view needle, std::size_t from, bool matchCase,
                 std::size_t& length) {
    length = needle.size();
    return matchCase ? hay.find(needle, from) : FindNoCase(hay, needle, from, length);
}

// A FindBetween match as 0-based byte offsets: start lies just past the head and end is where the
// tail begins, so text[start, end) is the enclosed text.
struct Between {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t after = 0;  // byte index past the tail
};

// An empty head stands for the start (found only when searching from it), an empty tail for
// the end of the text.
std::optional<Between> FindBetween(std::string_view text, std::string_view head,
                                   std::string_view tail, std::size_t from) {
    std::size_t headEnd = 0;
    std::size_t length = 0;
    if (head.empty()) {
        // With no head only a search from byte 0 succeeds, so a repeated call from the position
        // past an earlier match finds nothing rather than the same text.
        if (from != 0) return std::nullopt;
    } else {
        const std::size_t at = FindNoCase(text, head, from, length);
        if (at == npos) return std::nullopt;
        // The matched length is added rather than head.size(), since a folded match can span a
        // different number of bytes.
        headEnd = at + length;
    }
    if (tail.empty()) return Between{headEnd, text.size(), text.size()};
    // The tail is searched only from the head's end, so a tail that appears before the head is
    // ignored.
    const std::size_t tailAt = FindNoCase(text, tail, headEnd, length);
    if (tailAt == npos) return std::nullopt;
    return Between{headEnd, tailAt, tailAt + length};
}

// Turns a 1-based caller position into a 0-based byte offset: 1 gives 0, 5 gives 4, and 0 or any
// negative value gives 0.
std::size_t StartIndex(int position) {
    return position < 1 ? 0 : static_cast<std::size_t>(position - 1);
}

std::string WithoutQuotes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '"') out.push_back(c);
    }
    return out;
}

// Byte index where character `n` (from 0, CR LF one character) starts; the text size when the
// text has fewer.
std::size_t SkipChars(std::string_view text, std::size_t from, long long n) {
    std::size_t i = from;
    // Each step consumes one character, two bytes for CR LF: "a\r\nb" from 0 with n 2 stops at
    // byte 3. An n of zero or less returns `from` unchanged.
    while (n > 0 && i < text.size()) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
        } else {
            i = NextCharEnd(text, i);
        }
        --n;
    }
    return i;
}

}  // namespace

std::string QuoteMarkers(std::string_view text) { return ReplaceAll(text, "''", "\""); }

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    std::size_t length = 0;
    return FindNoCase(haystack, needle, from, length);
}

std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from,
                       std::size_t& matchLength) {
    // Set before the early returns, so the ASCII path, an empty needle and a failed search all
    // report the needle's size.
    matchLength = needle.size();
    // A start past the end finds nothing. A start equal to the size still lets an empty needle
    // match there.
    if (from > haystack.size()) return npos;
    if (needle.empty()) return from;
    if (IsAscii(needle)) return FindAsciiNoCase(haystack, needle, from);
    return FindFoldedNoCase(haystack, needle, from, matchLength);
}

std::string JoinText(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    if (separator.empty()) return {std::string(text)};
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == npos) break;
        items.emplace_back(text.substr(start, at - start));
        // Consecutive separators yield empty items: "a||b" split at "|" gives a, an empty item,
        // then b.
        start = at + separator.size();
    }
    // The text after the last separator is always added. This gives one empty item for an empty
    // text and a trailing empty item when the text ends with the separator.
    items.emplace_back(text.substr(start));
    return items;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stopping once start reaches the size is why a final break adds no line: "a\n" gives just
    // "a".
    while (start < text.size()) {
        const std::size_t at = text.find_first_of("\r\n", start);
        if (at == npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, at - start));
        // A CR directly followed by LF is skipped as one break, so "a\r\nb" gives two lines, not
        // three.
        start = at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string ExtractBetween(std::string_view text, std::string_view head, std::string_view tail,
                           int& position) {
    const std::optional<Between> found = FindBetween(text, head, tail, StartIndex(position));
    if (!found) return {};
    // The new position is the 1-based index of the byte after the tail: "a[xy]b" with head "[",
    // tail "]" from 1 returns "xy" and sets position 6.
    position = static_cast<int>(found->after) + 1;
    return std::string(text.substr(found->start, found->end - found->start));
}

std::string ExtractNextBetween(std::string_view text, std::string_view head, std::string_view tail,
                               int& position) {
    // -2 is the exhausted state set below; the caller must reset position to search again.
    if (position == -2) return {};
    const std::string quotedHead = QuoteMarkers(head);
    const std::string quotedTail = QuoteMarkers(tail);
    const std::size_t from = StartIndex(position);
    std::optional<Between> found = FindBetween(text, quotedHead, quotedTail, from);
    if (!found)
        found = FindBetween(text, WithoutQuotes(quotedHead), WithoutQuotes(quotedTail), from);
    if (!found) {
        position = -2;
        return {};
    }
    position = static_cast<int>(found->after) + 1;
    return std::string(text.substr(found->start, found->end - found->start));
}

WordListMatch MatchWordList(std::string_view text, std::string_view words, bool any,
                            std::string_view separator) {
    WordListMatch result;
    bool sawWord = false;
    // Empty items are skipped and leave sawWord false, so a list made only of separators gives
    // found false in both modes.
    for (const std::string& word : SplitText(words, separator)) {
        if (word.empty()) continue;
        sawWord = true;
        const std::size_t at = FindNoCase(text, word);
        // Overwritten for every word tried, so it ends as the 1-based position of the last word
        // looked for, or -1 when that word was missing.
        result.where = at == npos ? -1 : static_cast<int>(at) + 1;
        if (any && at != npos) {
            result.found = true;
            result.matchedWord = word;
            return result;
        }
        if (!any && at == npos) return result;
    }
    // Reached with any only when no word was found, so the result is false. Without any, it is
    // reached only when every nonempty word was found.
    result.found = !any && sawWord;
    return result;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool matchCase, int count) {
    // An empty find would match everywhere without advancing, so the text comes back unchanged.
    if (find.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    int done = 0;
    while (count <= 0 || done < count) {
        std::size_t length = 0;
        const std::size_t at = Find(text, find, start, matchCase, length);
        if (at == npos) break;
        out.append(text.substr(start, at - start));
        out.append(replacement);
        // Resumes after the match by its byte length from Find, so matches never overlap and
        // inserted text is never searched again: "aaa" with "aa" replaced by "b" gives "ba".
        start = at + length;
        ++done;
    }
    out.append(text.substr(start));
    return out;
}

std::string BatchReplace(std::string_view text, std::string_view searchList,
                         std::string_view replaceList, std::string_view separator,
                         bool fillEmptyFromFirst, bool matchCase, int count) {
    const std::vector<std::string> searches = SplitText(searchList, separator);
    std::vector<std::string> replacements = SplitText(replaceList, separator);
    // Missing replacement items become empty, which deletes their search items; extra replacement
    // items are dropped.
    replacements.resize(searches.size());
    std::string current(text);
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const std::string& replacement =
            (fillEmptyFromFirst && replacements[i].empty()) ? replacements[0] : replacements[i];
        // Each item works on the result of the ones before it: searches a|b with replacements b|c
        // turn "a" into "b" and then into "c".
        current = ReplaceAll(current, searches[i], replacement, matchCase, count);
    }
    return current;
}

int CharCount(std::string_view text, int lineBreaks) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    long long count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t ascii = SkipAscii(p, i, text.size());
        count += static_cast<long long>(ascii - i);
        i = ascii;
        if (i < text.size()) {
            i = NextCharEnd(text, i);
            ++count;
        }
    }
    // Any lineBreaks other than 2 acts like 1: each CR LF pair was counted as two and loses one,
    // so "a\r\nb" counts 3, or 4 with lineBreaks 2.
    if (lineBreaks != 2) {
        for (std::size_t at = text.find("\r\n"); at != npos; at = text.find("\r\n", at + 2))
            --count;
    }
    return static_cast<int>(count);
}

std::string CharMid(std::string_view text, int start, int length) {
    if (length <= 0) return {};
    // A start below 1 skips nothing; start 2 skips one character, so CharMid("héllo", 2, 3) gives
    // "éll".
    const std::size_t begin = SkipChars(text, 0, start < 1 ? 0 : start - 1);
    if (begin >= text.size()) return {};
    const std::size_t end = SkipChars(text, begin, length);
    return std::string(text.substr(begin, end - begin));
}

std::string CharLeft(std::string_view text, int n) {
    if (n >= 0) return CharMid(text, 1, n);
    // Counts with CR LF as one character, matching SkipChars: "abcd" with n -1 keeps 3 and gives
    // "abc", and with n -5 keep is -1, giving empty.
    const long long keep = static_cast<long long>(CharCount(text, 1)) + n;
    if (keep <= 0) return {};
    return std::string(text.substr(0, SkipChars(text, 0, keep)));
}

std::string CutToByteLimit(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Only a well-formed sequence can span the cut: its lead byte lies at most three bytes back,
    // and a lead byte never stands inside another character.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t end = maxBytes;
    // back never exceeds maxBytes, so with maxBytes 0 the loop is skipped and the result is empty.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const std::size_t start = maxBytes - back;
        if ((p[start] & 0xC0) == 0x80) continue;
        const std::size_t length =
            Utf8SequenceLength(p + start, text.size() - start, Utf8Check::Strict);
        // A lead needing more bytes than lie before the cut moves the cut to that lead: "aé" (61
        // C3 A9) with maxBytes 2 finds C3 one byte back needing 2 and keeps "a". An ASCII or
        // invalid lead gives length 0 and leaves the cut.
        if (length > back) end = start;
        break;
    }
    return std::string(text.substr(0, end));
}

namespace {

// Each line break of text as `lineBreak`.
std::string WithLineBreaks(std::string_view text, std::string_view lineBreak) {
    std::string out;
    // The extra sixteenth is room for breaks that grow from one byte to two in ToCrLf.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += lineBreak;
    }
    return out;
}

}  // namespace

std::string ToCrLf(std::string_view text) { return WithLineBreaks(text, "\r\n"); }

std::string ToLf(std::string_view text) { return WithLineBreaks(text, "\n"); }

namespace {

// Full-width forms (U+FF01..U+FF5E) and the ideographic space map onto ASCII.
char32_t ToHalfWidth(char32_t c) {
    // Full-width forms lie 0xFEE0 above their ASCII counterparts: U+FF11, the full-width digit
    // one, becomes 0x31.
    if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFEE0;
    if (c == 0x3000) return ' ';
    return c;
}

}  // namespace

int ReadIntegerText(std::string_view text) {
    bool started = false;  // a sign or digit has been seen
    bool negative = false;
    long long value = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = ToHalfWidth(DecodeChar(text, i));
        // Blanks, including the ideographic space mapped to ' ', are skipped only before the sign
        // or first digit; after that any non-digit ends the number.
        if (!started && (c == U' ' || c == U'\t')) continue;
        // Only one sign is taken: a second sign is no digit once started, so "--5" gives 0.
        if (!started && (c == U'+' || c == U'-')) {
            negative = c == U'-';
            started = true;
            continue;
        }
        if (c < U'0' || c > U'9') break;
        started = true;
        // Digits stop accumulating once the value exceeds INT_MAX, which keeps it within long
        // long: "-2147483649" reaches 2147483649, is negated and clamps to INT_MIN.
        if (value <= INT_MAX) value = value * 10 + (c - U'0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::vector<int> ParseIndexList(std::string_view text) {
    // A piece holding only full-width digits contains no ASCII digit and is skipped.
    std::vector<int> indices;
    for (const std::string& piece : SplitText(text, ","))
        if (piece.find_first_of("0123456789") != std::string::npos)
            indices.push_back(ReadIntegerText(piece));
    return indices;
}

std::string FormatIndexList(const std::vector<int>& indices) {
    std::string text;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(indices[i]);
    }
    return text;
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static const char* const kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    value /= 1024;
    // The loop stops below 1024 or at the last unit, EB.
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    // Rounded to two decimals and written without trailing zeros: 1.5 KB, 2 KB.
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number + kUnits[unit];
}

}  // namespace proseloom
