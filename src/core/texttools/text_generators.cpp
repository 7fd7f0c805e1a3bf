#include "core/texttools/text_generators.h"

#include <algorithm>

#include "core/engine/generated_values.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

constexpr std::string_view kSequenceMarker = "<序列>";

Status CheckCount(std::int64_t count) {
    if (count > kMaxToolItems)
        return Status::Failure("生成数量过大（" + std::to_string(count) + "），一次最多 " +
                               std::to_string(kMaxToolItems) + " 个");
    return {};
}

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
        if (length <= 0) length = 8;
        if (!sink(RandomChars(rng, static_cast<int>(length), params))) break;
    }
    return {};
}

Result<std::int64_t> SequenceCount(const SequenceOptions& options) {
    if (options.step == 0) return Status::Failure("间隔值不能为 0");
    // Unsigned distance: start and end may lie at opposite ends of the 64-bit range.
    const bool up = options.step > 0;
    if (up ? options.end < options.start : options.end > options.start) return std::int64_t{0};
    const std::uint64_t distance =
        up ? static_cast<std::uint64_t>(options.end) - static_cast<std::uint64_t>(options.start)
           : static_cast<std::uint64_t>(options.start) - static_cast<std::uint64_t>(options.end);
    const std::uint64_t stride = up ? static_cast<std::uint64_t>(options.step)
                                    : std::uint64_t{0} - static_cast<std::uint64_t>(options.step);
    const std::uint64_t count = distance / stride + 1;  // at most 2^64 - 1 + 1 wraps only at 0
    if (count == 0 || count > static_cast<std::uint64_t>(kMaxToolItems))
        return Status::Failure("序列项数过多，一次最多生成 " + std::to_string(kMaxToolItems) +
                               " 项，请缩小范围或加大间隔值");
    return static_cast<std::int64_t>(count);
}

Status SequenceItems(const SequenceOptions& options, const ItemSink& sink) {
    const Result<std::int64_t> count = SequenceCount(options);
    if (!count) return count.GetStatus();
    NumberingParams params;
    params.form = options.letters ? 1 : 0;
    params.zeroCount = options.zeroCount;
    params.fixedWidth = options.fixedWidth;
    params.upperCase = options.upperCase;
    params.formalNumerals = options.formalNumerals;
    params.amountForm = options.amountForm;
    const std::string templ = options.templ.empty() ? std::string(kSequenceMarker) : options.templ;
    std::int64_t value = options.start;
    for (std::int64_t i = 0; i < *count; ++i) {
        params.current = value;
        if (!sink(ReplaceAll(templ, kSequenceMarker, NumberingText(params)))) break;
        // The last value is not advanced past, so the end of the range never overflows.
        if (i + 1 < *count) value += options.step;
    }
    return {};
}

std::string SequenceSeparator(std::string_view typed) { return ReplaceAll(typed, "\\n", "\r\n"); }

std::string DefaultTimeTemplates() {
    return "<年>-<月>-<日> <时>:<分>:<秒>\r\n<年>/<月>/<日> <时>:<分>:<秒>\r\n"
           "<年>.<月>.<日> <时>-<分>-<秒>\r\n<中年>年<中月>月<中日>日<中时>时<中分>分<中秒>秒";
}

Status RandomTimes(const RandomTimeOptions& options, RandomGenerator& rng, const ItemSink& sink) {
    if (Status checked = CheckCount(options.count); !checked) return checked;
    std::vector<std::string_view> lines = SplitItems(options.templates, kCrLf);
    // A box without any template has no line to draw: the default template line stands in.
    if (std::all_of(lines.begin(), lines.end(), [](std::string_view l) { return l.empty(); }))
        lines.assign(1, kDefaultTimeTemplate);
    ShuffleBag bag;
    const auto n = static_cast<std::int64_t>(lines.size());
    for (std::int64_t i = 0; i < options.count; ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(bag.Draw(rng, 1, n) - 1)];
        if (!sink(FillTimeTemplate(rng, line, options.ranges))) break;
    }
    return {};
}

}  // namespace proseloom
