#pragma once
// The counts of the tool 编解码 (字数, 空格数, 行数 and occurrences; 长度 is textio's SizeText).

#include <cstdint>
#include <string>
#include <string_view>

namespace proseloom {

// Characters; a CR LF pair counts one.
std::int64_t CountCharacters(std::string_view text);

// Spaces (U+0020).
std::int64_t CountSpaces(std::string_view text);

// Line breaks plus one (CR LF, a lone CR and a lone LF each one break): a text without any
// break, the empty text too, is one line.
std::int64_t CountLines(std::string_view text);

// Occurrences of `needle` without regard to case, not overlapping; an empty needle has none.
std::int64_t CountOccurrences(std::string_view text, std::string_view needle);

}  // namespace proseloom
