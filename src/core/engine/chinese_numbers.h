#pragma once

#include <cstdint>
#include <string>

namespace proseloom {

// Largest value written as Chinese numerals; larger ones give "溢出".
inline constexpr std::int64_t kMaxChineseNumeral = 9999999999999;

// Bijective base 26: 1 → A, 26 → Z, 27 → AA, 703 → AAA; empty for n <= 0.
std::string LettersOf(std::int64_t n, bool lowerCase);

// n in Chinese numerals (一十五, formal 壹拾伍); 0 → 零, negative → 负..., too large → 溢出.
std::string ChineseNumerals(std::int64_t n, bool formal);

// n as a money amount: the numerals followed by 元整; 0 → 零, negative → 负..., too large → 溢出.
std::string ChineseAmount(std::int64_t n, bool formal);

// The decimal digits of n written one by one with the simple numerals (2008 → 二零零八).
std::string ChineseDigits(std::int64_t n);

}  // namespace proseloom
