#pragma once
// Simplified/Traditional Chinese, one character for one character.

#include <string>
#include <string_view>

namespace proseloom {

// Each Simplified character to its Traditional form; other characters stay.
std::string ToTraditional(std::string_view text);

// Each Traditional character to its Simplified form; other characters stay.
std::string ToSimplified(std::string_view text);

}  // namespace proseloom
