#pragma once
// Pinyin readings of Chinese characters, compiled in from the Unihan readings at build time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

// Every reading of c with its tone marks, the kMandarin reading first, then those of
// kHanyuPinyin, kXHC1983 and kTGHZ2013 not yet listed; empty when c has none.
std::vector<std::string_view> PinyinReadings(char32_t c);

// The first letter (a-z) of c's first reading without its tone mark; none when c has no reading.
std::optional<char> PinyinInitial(char32_t c);

// A reading without its tone: lower-case ASCII letters, ü (with or without a tone) as "v".
std::string PlainSyllable(std::string_view reading);

}  // namespace proseloom
