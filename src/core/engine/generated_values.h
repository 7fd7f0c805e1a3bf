#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "core/engine/random.h"
#include "core/records/element_records.h"

namespace proseloom {

struct LoadedElement;

// Bits of RandomParams::tableMask.
inline constexpr int kMostCommonTableBit = 1;
inline constexpr int kCommonTableBit = 2;
inline constexpr int kLessCommonTableBit = 4;
inline constexpr int kSurnameTableBit = 8;

// The four character tables of random elements (UTF-8).
std::string_view MostCommonChars();  // 最常用, 498 characters
std::string_view CommonChars();      // 常用, 2500 characters
std::string_view LessCommonChars();  // 次常用, 1000 characters
std::string_view SurnameChars();     // 百家姓, 400 characters (郁 twice)

// The Chinese pool of a table mask: the chosen tables concatenated in table order; a mask
// of 0 gives 最常用 followed by 常用.
const std::u32string& ChinesePool(int tableMask);

// How a long value learns of a stop request, and what it reports back.
struct LongValue {
    std::function<bool()> stopped;  // polled now and then while a long random value grows
    bool cut = false;               // the random element's length was cut to kMaxRandomChars
};

// One value of a random, numbering, number or time element; advances a numbering element's
// `current` by its step and a time element's line bag. Empty text for text elements.
std::string GenerateValue(LoadedElement& element, RandomGenerator& rng,
                          LongValue* longValue = nullptr);

// `count` characters (at most kMaxRandomChars), each of a kind drawn among the enabled ones
// (digit, lower-case letter, capital letter, Chinese character from params.tableMask's pool);
// then full-width and Traditional conversion as params ask. Empty when no kind is enabled. Cut
// short when `stopped` says so.
std::string RandomChars(RandomGenerator& rng, int count, const RandomParams& params,
                        const std::function<bool()>& stopped = {});

// The text of params.current: letters, zero-padded digits or Chinese numerals.
std::string NumberingText(const NumberingParams& params);

// The value of a number element: a draw in [minimum, maximum], in digits or Chinese numerals.
std::string NumberValue(RandomGenerator& rng, const NumberParams& params);

// Printable ASCII to its full-width form, the space to U+3000; other characters stay.
std::string ToFullWidth(std::string_view text);

// Year, month, day, hour, minute and second of one drawn time.
using TimeValues = std::array<std::int64_t, 6>;
// How one time is drawn from the ranges; each value on its own range when none is given.
using TimeDraw = std::function<TimeValues(RandomGenerator& rng, const TimeParams& ranges)>;

// Fills the digit markers (<年> ... <秒>) and then, from a second independent draw, the Chinese
// markers (<中年> ... <中秒>) of line with values drawn from the ranges of `ranges`.
std::string FillTimeTemplate(RandomGenerator& rng, std::string_view line, const TimeParams& ranges,
                             const TimeDraw& draw = {});

// `ranges` with every range collapsed to the given local time (the system-time source).
TimeParams RangesAtTime(const TimeParams& ranges, const std::tm& now);

}  // namespace proseloom
