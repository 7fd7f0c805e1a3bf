#pragma once
// Small operations on UTF-8 text: markers, word lists, list replacement, character counting
// and cutting. A character is a code point; CR LF counts as one where characters are counted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

// Every "''" becomes a double quote (built-in marker and pattern texts).
std::string QuoteMarkers(std::string_view text);

// Byte offset of `needle` in `haystack` at or after `from`, ignoring case; npos when absent.
std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// FindNoCase that also gives the bytes matched in `haystack`: folding can pair characters of
// different lengths (ſ and s, the Kelvin sign and k).
std::size_t FindNoCase(std::string_view haystack, std::string_view needle, std::size_t from,
                       std::size_t& matchLength);

// `text` split at every `separator` (empty items kept); the whole text when the separator is
// empty. An empty text gives one empty item.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);
// The reverse: the pieces with separator between each two.
std::string JoinText(const std::vector<std::string>& pieces, std::string_view separator);

// Lines of `text`; CR LF, a lone LF and a lone CR each end a line. A final break adds no
// empty line; an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Every line break (CR LF, a lone CR, a lone LF) as CR LF, the form saved and written texts use.
std::string ToCrLf(std::string_view text);

// Every line break as a lone LF, the form text boxes and editors hand out.
std::string ToLf(std::string_view text);

// Reads an integer the way text boxes are read: full-width forms become half-width, leading
// blanks and one sign are allowed, the number at the start is taken; anything else gives 0.
// Values beyond the int range are clamped.
int ReadIntegerText(std::string_view text);

// Item indices from a saved text such as "1,3,7": each piece holding a digit is read with
// ReadIntegerText, as the windows read their saved values; other pieces are skipped.
std::vector<int> ParseIndexList(std::string_view text);

// Item indices joined by ",".
std::string FormatIndexList(const std::vector<int>& indices);

// The text between `head` and the next `tail` after it, searched from `position` (UTF-8 bytes
// from 1; below 1 means the start), ignoring case. Found: `position` moves past the tail.
// Not found: empty, position unchanged. Empty markers mean the start / the end.
std::string ExtractBetween(std::string_view text, std::string_view head, std::string_view tail,
                           int& position);

// The iterating search: like ExtractBetween after QuoteMarkers, retried with double quotes
// removed from the markers; when both fail `position` becomes -2, and -2 gives empty at once.
std::string ExtractNextBetween(std::string_view text, std::string_view head, std::string_view tail,
                               int& position);

struct WordListMatch {
    bool found = false;
    std::string matchedWord;  // with `any`: the word found
    int where = -1;           // byte position (from 1) of the last word looked for, or -1
};

// Looks for the words of `words` (split at `separator`, empty items skipped) in `text`,
// ignoring case. any: true at the first word found. Not any: true when every word was found
// and there was at least one.
WordListMatch MatchWordList(std::string_view text, std::string_view words, bool any,
                            std::string_view separator = "|");

// `text` with occurrences of `find` replaced (at most `count` when count > 0); an empty
// `find` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       bool matchCase = true, int count = 0);

// Replaces search item i by replacement item i, item after item on the current text.
// fillEmptyFromFirst: an empty replacement takes the first one. count > 0 limits the
// replacements per item.
std::string BatchReplace(std::string_view text, std::string_view searchList,
                         std::string_view replaceList, std::string_view separator = "|",
                         bool fillEmptyFromFirst = false, bool matchCase = true, int count = 0);

// Number of characters; lineBreaks 1: CR LF, lone CR and lone LF count 1 each; 2: every CR
// and LF counts 1.
int CharCount(std::string_view text, int lineBreaks = 1);

// `length` characters from character `start` (from 1; below 1 means 1), CR LF one character.
std::string CharMid(std::string_view text, int start, int length);

// The first `n` characters; negative n: all but the last |n|.
std::string CharLeft(std::string_view text, int n);

// The longest start of `text` of at most `maxBytes` bytes that ends at a character boundary.
std::string CutToByteLimit(std::string_view text, std::size_t maxBytes);

// "1.5 KB" style text of a byte count: below 1024 "n B", else two decimals at most and the unit.
std::string SizeText(std::uint64_t bytes);

}  // namespace proseloom
