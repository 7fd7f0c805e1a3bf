#pragma once
// Lists of generated values: random character groups, numbered sequences and random times,
// made with the composer's own character tables, numbering and time templates.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine/random.h"
#include "core/records/element_records.h"
#include "core/textio/status.h"
#include "core/texttools/items.h"

namespace proseloom {

// Which Chinese table random groups draw from.
enum class CharTable : int { MostCommon = 0, Common = 1, LessCommon = 2 };

struct RandomTextOptions {
    bool chinese = false;  // Chinese groups; else digits and letters
    bool digits = false, lowerLetters = true, upperLetters = true;  // none ticked: capitals
    bool fullWidth = false;                                         // digits and letters
    CharTable table = CharTable::MostCommon;
    bool traditional = false;          // Chinese
    int lengthMin = 3, lengthMax = 5;  // a drawn length of 0 or less means 8
    std::int64_t groups = 100;
};

// `groups` random groups, one item each. Refuses a count above kMaxToolItems.
Status RandomGroups(const RandomTextOptions& options, RandomGenerator& rng, const ItemSink& sink);

struct SequenceOptions {
    std::int64_t start = 1, step = 1, end = 100;
    bool letters = false;  // letters (1 is A, 27 is AA); else numbers
    int zeroCount = 3;
    bool fixedWidth = true;  // digits: all as wide as the widest value, at least zeroCount + 1
    bool upperCase = false;  // numbers: Chinese numerals; letters: capitals
    bool formalNumerals = false;
    bool amountForm = false;
    std::string templ;  // "<序列>" stands for the value; empty means the value alone
};

// The number of values from start to end by step; refuses a step of 0 and counts above
// kMaxToolItems. Never overflows, whatever the bounds.
Result<std::int64_t> SequenceCount(const SequenceOptions& options);

// The formatted values, one item each (after the same refusals as SequenceCount).
Status SequenceItems(const SequenceOptions& options, const ItemSink& sink);

// The separator of the sequence window: the two characters "\n" typed there mean CR LF.
std::string SequenceSeparator(std::string_view typed);

// The default template box of the time window, lines joined by CR LF.
std::string DefaultTimeTemplates();

struct RandomTimeOptions {
    std::string templates;  // one template per line; blank box: the default template line
    TimeParams ranges;      // the twelve bounds (templates fields unused)
    std::int64_t count = 100;
};

// Refuses bounds outside their field (years 1 to 9999, months 1 to 12, days 1 to 31, hours 0 to
// 23, minutes and seconds 0 to 59; either order) and ranges in which no date exists (days from
// 30 in February alone).
Status CheckTimeRanges(const TimeParams& ranges);

// `count` values, each from a template line drawn by a shuffle bag and filled with random values
// inside the ranges, only dates that exist (a day is drawn within its month). Refuses a count
// above kMaxToolItems and the ranges CheckTimeRanges refuses.
Status RandomTimes(const RandomTimeOptions& options, RandomGenerator& rng, const ItemSink& sink);

}  // namespace proseloom
