/*
 * Turns the tool windows' options into lists of generated values and hands them one by one to a
 * sink. Random groups go through RandomChars, sequences through NumberingText or zero padding, and
 * random times through FillTimeTemplate with a day drawer that keeps dates real. Each entry point
 * refuses counts above kMaxToolItems before producing anything. When the sink returns false,
 * production stops and success is still returned. Time ranges are checked before any draw, so the
 * drawer can rely on some year and month holding the lowest day.
 */
#include "core/texttools/text_generators.h"

#include <algorithm>

#include "core/engine/composition.h"
#include "core/engine/generated_values.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

constexpr std::string_view kSequenceMarker = "<序列>";

// Only the upper limit is checked; with a count of zero or less the loops simply produce nothing.
Status CheckCount(std::int64_t count) {
    if (count > kMaxToolItems)
        return Status::Failure("生成数量过大（" + std::to_string(count) + "），一次最多 " +
                               std::to_string(kMaxToolItems) + " 个");
    return {};
}

// Gives the table's bit for RandomParams::tableMask. Any value other than Common or LessCommon
// falls to the most common table.
int TableBit(CharTable table) {
    switch (table) {
        case CharTable::Common:
            return kCommonTableBit;
        case CharTable::LessCommon:
            return kLessCommonTableBit;
        default:
            return kMostCommonTableBit;
    }
}

// Chinese groups ignore the digit, letter and full-width choices, and digit and letter groups
// ignore the table and traditional choices.
RandomParams CharParams(const RandomTextOptions& options) {
    RandomParams params;
    if (options.chinese) {
        params.chinese = true;
        params.tableMask = TableBit(options.table);
        params.toTraditional = options.traditional;
        return params;
    }
    params.digits = options.digits;
    params.lowerLetters = options.lowerLetters;
    params.upperLetters = options.upperLetters;
    if (!params.digits && !params.lowerLetters) params.upperLetters = true;
    params.toFullWidth = options.fullWidth;
    return params;
}

}  // namespace

Status RandomGroups(const RandomTextOptions& options, RandomGenerator& rng, const ItemSink& sink) {
    if (Status checked = CheckCount(options.groups); !checked) return checked;
    // Nothing ticked must not quietly give capital letters.
    if (!options.chinese && !options.digits && !options.lowerLetters && !options.upperLetters)
        return Status::Failure("请至少勾选一种数母成分：数字、小字母或大字母");
    const RandomParams params = CharParams(options);
    for (std::int64_t i = 0; i < options.groups; ++i) {
        std::int64_t length = RandomInt(rng, options.lengthMin, options.lengthMax);
        // A drawn length of zero or less becomes 8; for example, both bounds set to 0 give groups
        // of eight characters.
        if (length <= 0) length = 8;
        if (!sink(RandomChars(rng, static_cast<int>(length), params))) break;
    }
    return {};
}

Result<std::int64_t> SequenceCount(const SequenceOptions& options) {
    // Without this check, a step of 0 would give a stride of zero and divide by zero below.
    if (options.step == 0) return Status::Failure("间隔值不能为 0");
    // Unsigned distance: start and end may lie at opposite ends of the 64-bit range.
    const bool up = options.step > 0;
    // A range running against the step has no values; for example, start 10, end 1 and step 1 give
    // a count of 0 with no failure.
    if (up ? options.end < options.start : options.end > options.start) return std::int64_t{0};
    // The distance is taken in unsigned arithmetic: start INT64_MIN and end INT64_MAX give 2^64 -
    // 1 without signed overflow.
    const std::uint64_t distance =
        up ? static_cast<std::uint64_t>(options.end) - static_cast<std::uint64_t>(options.start)
           : static_cast<std::uint64_t>(options.start) - static_cast<std::uint64_t>(options.end);
    // The step is negated in unsigned arithmetic, so a step of INT64_MIN becomes a stride of 2^63.
    const std::uint64_t stride = up ? static_cast<std::uint64_t>(options.step)
                                    : std::uint64_t{0} - static_cast<std::uint64_t>(options.step);
    // For example, start 1, end 100 and step 3 give a distance of 99, a stride of 3 and a count of
    // 34 (1, 4, ..., 100).
    const std::uint64_t count = distance / stride + 1;  // at most 2^64 - 1 + 1 wraps only at 0
    // A count of zero here means the full 64-bit range with stride 1 wrapped around, so it is
    // refused like any other count that is too large.
    if (count == 0 || count > static_cast<std::uint64_t>(kMaxToolItems))
        return Status::Failure("序列项数过多，一次最多生成 " + std::to_string(kMaxToolItems) +
                               " 项，请缩小范围或加大间隔值");
    return static_cast<std::int64_t>(count);
}

namespace {

// Digits of n with its sign, zeros put after the sign until it is `width` characters long.
std::string PaddedValue(std::int64_t n, std::size_t width) {
    // The magnitude is taken in unsigned arithmetic, so INT64_MIN is negated without overflow.
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits = std::to_string(magnitude);
    const std::size_t sign = n < 0 ? 1 : 0;
    // For example, n = -7 and width 4 give digits "7" and sign 1, so two zeros go in and the
    // result is "-007".
    if (digits.size() + sign < width) digits.insert(0, width - sign - digits.size(), '0');
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

Status SequenceItems(const SequenceOptions& options, const ItemSink& sink) {
    const Result<std::int64_t> count = SequenceCount(options);
    if (!count) return count.GetStatus();
    NumberingParams params;
    params.form = options.letters ? 1 : 0;
    params.zeroCount = options.zeroCount;
    params.upperCase = options.upperCase;
    params.formalNumerals = options.formalNumerals;
    params.amountForm = options.amountForm;
    // Equal width is the width of the widest value of the run (the first or the last), at least
    // the zeros and one digit: no value is cut and the sign stays.
    const bool padded = options.fixedWidth && !options.letters && !options.upperCase;
    std::size_t width = 0;
    if (padded) {
        // The last value is worked out in unsigned arithmetic so that any wrap is defined. Because
        // the count came from the range, the result lies between start and end; for example, start
        // 1, step 3 and count 34 give 100.
        const auto last = static_cast<std::int64_t>(static_cast<std::uint64_t>(options.start) +
                                                    static_cast<std::uint64_t>(*count - 1) *
                                                        static_cast<std::uint64_t>(options.step));
        const std::size_t zeros = static_cast<std::size_t>(std::max(options.zeroCount, 0));
        // A negative zeroCount counts as 0, and the zeros are capped at kMaxArticleBytes so the +1
        // cannot overflow. For example, zeroCount 3 with values 1 to 100 gives width max(4, 1, 3)
        // = 4, so "0001" to "0100".
        width = std::max({std::min(zeros, kMaxArticleBytes) + 1,
                          std::to_string(options.start).size(), std::to_string(last).size()});
    }
    const std::string templ = options.templ.empty() ? std::string(kSequenceMarker) : options.templ;
    std::int64_t value = options.start;
    for (std::int64_t i = 0; i < *count; ++i) {
        params.current = value;
        const std::string text = padded ? PaddedValue(value, width) : NumberingText(params);
        // Each value replaces every "<序列>" in the template. A sink that stops ends the run without
        // an error.
        if (!sink(ReplaceAll(templ, kSequenceMarker, text))) break;
        // The last value is not advanced past, so the end of the range never overflows.
        if (i + 1 < *count) value += options.step;
    }
    return {};
}

// For example, the typed text "a\nb" with a literal backslash becomes "a", CR LF, "b".
std::string SequenceSeparator(std::string_view typed) { return ReplaceAll(typed, "\\n", "\r\n"); }

std::string DefaultTimeTemplates() {
    return "<年>-<月>-<日> <时>:<分>:<秒>\r\n<年>/<月>/<日> <时>:<分>:<秒>\r\n"
           "<年>.<月>.<日> <时>-<分>-<秒>\r\n<中年>年<中月>月<中日>日<中时>时<中分>分<中秒>秒";
}

namespace {

// Pairs a field's name and allowed range with member pointers to its lower and upper bound in
// TimeParams, so one table drives both the checks and Low/High.
struct TimeField {
    const char* name;
    int TimeParams::*low;
    int TimeParams::*high;
    int min, max;
};

// The order matters: the code below reaches year, month and day as kTimeFields[0], [1] and [2].
constexpr TimeField kTimeFields[] = {
    {"年", &TimeParams::yearMin, &TimeParams::yearMax, 1, 9999},
    {"月", &TimeParams::monthMin, &TimeParams::monthMax, 1, 12},
    {"日", &TimeParams::dayMin, &TimeParams::dayMax, 1, 31},
    {"时", &TimeParams::hourMin, &TimeParams::hourMax, 0, 23},
    {"分", &TimeParams::minuteMin, &TimeParams::minuteMax, 0, 59},
    {"秒", &TimeParams::secondMin, &TimeParams::secondMax, 0, 59},
};

// This is the Gregorian rule: 1900 is not a leap year and 2000 is.
bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int64_t DaysInMonth(std::int64_t year, std::int64_t month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    // The month indexes the table directly, so it must be between 1 and 12; callers pass months
    // from ranges CheckTimeRanges has kept within that span.
    return kDays[month - 1];
}

// Low and High let each pair of bounds be entered in either order.
std::int64_t Low(const TimeParams& r, const TimeField& f) { return std::min(r.*f.low, r.*f.high); }
std::int64_t High(const TimeParams& r, const TimeField& f) { return std::max(r.*f.low, r.*f.high); }

// A year and month of the ranges that have the lowest day of the day range; false when none has.
bool FirstMonthWithDay(const TimeParams& r, std::int64_t& year, std::int64_t& month) {
    // Years and months are scanned in ascending order. For example, days 30 to 31 with only
    // February in range find no month and return false.
    for (year = Low(r, kTimeFields[0]); year <= High(r, kTimeFields[0]); ++year)
        for (month = Low(r, kTimeFields[1]); month <= High(r, kTimeFields[1]); ++month)
            if (DaysInMonth(year, month) >= Low(r, kTimeFields[2])) return true;
    return false;
}

// Year and month are drawn again until the month has the lowest day asked for (at least one in
// eight draws has, once any has), and the day is drawn within the month: 30 February never
// comes out.
TimeValues DrawExistingTime(RandomGenerator& rng, const TimeParams& r) {
    const std::int64_t dayLow = Low(r, kTimeFields[2]);
    std::int64_t year = 0, month = 0;
    bool found = false;
    // There are at most 1000 random tries, then a scan for the first fitting month, so the draw
    // always ends. After CheckTimeRanges has passed, the scan always finds a month.
    for (int tries = 0; tries < 1000 && !found; ++tries) {
        year = RandomInt(rng, r.yearMin, r.yearMax);
        month = RandomInt(rng, r.monthMin, r.monthMax);
        found = DaysInMonth(year, month) >= dayLow;
    }
    if (!found) FirstMonthWithDay(r, year, month);
    const std::int64_t day =
        RandomInt(rng, dayLow, std::min(High(r, kTimeFields[2]), DaysInMonth(year, month)));
    return {year,
            month,
            day,
            RandomInt(rng, r.hourMin, r.hourMax),
            RandomInt(rng, r.minuteMin, r.minuteMax),
            RandomInt(rng, r.secondMin, r.secondMax)};
}

}  // namespace

Status CheckTimeRanges(const TimeParams& ranges) {
    for (const TimeField& field : kTimeFields) {
        // Bounds are checked as entered, before any reordering. The message shows "low-high", or a
        // single number when both are equal.
        const int low = ranges.*field.low, high = ranges.*field.high;
        if (low < field.min || low > field.max || high < field.min || high > field.max)
            return Status::Failure(std::string(field.name) + "的范围只能在 " +
                                   std::to_string(field.min) + " 到 " + std::to_string(field.max) +
                                   " 之间：" + std::to_string(low) +
                                   (low == high ? "" : "-" + std::to_string(high)));
    }
    std::int64_t year = 0, month = 0;
    // A date must exist somewhere in the ranges; otherwise DrawExistingTime could not find a
    // month.
    if (!FirstMonthWithDay(ranges, year, month))
        return Status::Failure("这些年、月里没有 " + std::to_string(Low(ranges, kTimeFields[2])) +
                               " 日及以后的日子，生成不出存在的日期");
    return {};
}

Status RandomTimes(const RandomTimeOptions& options, RandomGenerator& rng, const ItemSink& sink) {
    if (Status checked = CheckCount(options.count); !checked) return checked;
    if (Status checked = CheckTimeRanges(options.ranges); !checked) return checked;
    std::vector<std::string_view> lines = SplitItems(options.templates, kCrLf);
    // A box without any template has no line to draw: the default template line stands in.
    if (std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.empty(); }))
        lines.assign(1, kDefaultTimeTemplate);
    ShuffleBag bag;
    const auto n = static_cast<std::int64_t>(lines.size());
    for (std::int64_t i = 0; i < options.count; ++i) {
        // The bag draws a number from 1 to n, and one is subtracted to get a zero-based index.
        const std::string_view line = lines[static_cast<std::size_t>(bag.Draw(rng, 1, n) - 1)];
        // DrawExistingTime is handed to FillTimeTemplate as the drawer of the date and time
        // values.
        if (!sink(FillTimeTemplate(rng, line, options.ranges, DrawExistingTime))) break;
    }
    return {};
}

}  // namespace proseloom
