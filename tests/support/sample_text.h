#pragma once
// Texts for tests that need articles unlike each other: fixed for a seed, different between seeds.

#include <cstdint>
#include <string>

#include "core/textio/utf8.h"

namespace proseloom::testing {

// `length` CJK ideographs (from the first 3,000), with a line break after every `lineEvery` of
// them when it is above 0.
inline std::string RandomIdeographs(std::uint64_t seed, int length, int lineEvery = 0) {
    std::string text;
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (int i = 0; i < length; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        AppendUtf8(text, static_cast<char32_t>(0x4E00 + (state >> 33) % 3000));
        if (lineEvery > 0 && i % lineEvery == lineEvery - 1) text += "\n";
    }
    return text;
}

}  // namespace proseloom::testing
