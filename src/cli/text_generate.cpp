/*
 * Provides three generator commands: text random for groups of random characters, text seq for
 * counted sequences, and text time for random date-times drawn from templates. Each Run function
 * turns flags into an options struct, using NumberFlag ranges so later casts keep their values,
 * and hands the struct to a core generator. Random and time share Generate, which streams items to
 * the writer's sink and turns a refused status into exit 1. Seq writes through a joined sink so
 * that its separator can be chosen. A bad flag ends with the usage exit code before any output.
 */
#include <array>
#include <climits>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_support.h"
#include "core/texttools/text_generators.h"

namespace proseloom {

namespace {

const char* kRandomHelp =
    "用法：proseloom-cli text random [--chinese [--table most|common|less] [--traditional]]\n"
    "                                [--digits] [--lower] [--upper] [--full-width]\n"
    "                                [--min N] [--max N] [--count N] [--seed N]\n"
    "随机文本：每行一组随机字符。\n"
    "  --chinese           随机汉字（否则为数字字母）\n"
    "  --table T           汉字类型：most 最常用（默认），common 常用，less 次常用\n"
    "  --traditional       汉字转繁体\n"
    "  --digits/--lower/--upper  数母成分（默认小字母和大字母；--no-lower "
    "等关闭；都不选为大字母）\n"
    "  --full-width        数字字母转全角\n"
    "  --min N --max N     每组字数（默认 3 到 5；0 或更小为 8）\n"
    "  --count N           生成组数（默认 100，最多 10000000）\n";

const char* kSeqHelp =
    "用法：proseloom-cli text seq [--start N] [--step N] [--end N] [--letters] [--zeros N]\n"
    "                             [--equal-width|--no-equal-width] [--upper] [--formal] "
    "[--amount]\n"
    "                             [--template T] [--sep T]\n"
    "序列文本：从起始值按间隔值到终止值（64 位计数）。\n"
    "  --start/--step/--end N  起始值、间隔值、终止值（默认 1、1、100；间隔值不能为 0）\n"
    "  --letters           英文字母（1 为 a，27 为 aa）；否则阿拉伯数字\n"
    "  --zeros N           零位数：数字前补的 0 的个数（默认 0）\n"
    "  --equal-width       数位相同：各项补 0 到本次最宽的值（至少 零位数+1 位），保留负号，\n"
    "                      如 seq -w（默认关）\n"
    "  --upper             数字转中文大写；字母转大写\n"
    "  --formal            中文数字用繁体（壹贰叁）\n"
    "  --amount            中文金额形式\n"
    "  --template T        扩展组合：<序列> 代表序列值\n"
    "  --sep T             分隔符（默认每项一行；\\n 为换行）\n"
    "  项数超过 10000000 时拒绝执行。\n";

const char* kTimeHelp =
    "用法：proseloom-cli text time [--year A-B] [--month A-B] [--day A-B] [--hour A-B]\n"
    "                              [--minute A-B] [--second A-B] [--template T]\n"
    "                              [--template-file 文件] [--count N] [--seed N]\n"
    "随机时间：每行一个，时间模板按不重复随机轮流选用。\n"
    "  --year A-B 等       各项范围（默认 "
    "2005-2012、1-12、1-28、0-23、0-59、0-59；也可写一个数），\n"
    "                      不超出 1-9999、1-12、1-31、0-23、0-59、0-59；日只取当月有的日子\n"
    "  --template T        时间模板，多条用 \\n 分隔：<年><月><日><时><分><秒>，\n"
    "                      <中年><中月><中日><中时><中分><中秒>（默认四条内置模板）\n"
    "  --template-file F   从文件读取模板，一行一条\n"
    "  --count N           生成数（默认 100，最多 10000000）\n";

// Shorthand for a flag error: prints the status and exits with the usage code.
int Usage(CliStreams& io, const Status& status) { return FailWith(io, kExitUsage, status); }

// Runs a generator into the writer; a refusal goes to err with exit 1.
template <typename Produce>
int Generate(const ParsedArgs& args, CliStreams& io, Produce&& produce) {
    TextWriter writer(io.out, args);
    // produce gets the plain sink and returns a Status. FinishOutput only runs when the generator
    // succeeded.
    const Status done = produce(writer.Sink());
    if (!done) return FailWith(io, kExitRefused, done);
    return FinishOutput(writer, io);
}

int RunRandom(const ParsedArgs& args, CliStreams& io) {
    RandomTextOptions options;
    options.chinese = args.Switch("chinese").value_or(false);
    options.traditional = args.Switch("traditional").value_or(false);
    options.digits = args.Switch("digits").value_or(false);
    // Letters of both cases are on unless switched off, while digits are off unless asked for.
    options.lowerLetters = args.Switch("lower").value_or(true);
    options.upperLetters = args.Switch("upper").value_or(true);
    options.fullWidth = args.Switch("full-width").value_or(false);
    // Table names map to 0, 1 and 2 and are cast to CharTable, so the numbers follow that enum's
    // order.
    Result<int> table = ChoiceFlag(args, "table", 0, {{"most", 0}, {"common", 1}, {"less", 2}},
                                   "most、common 或 less");
    if (!table) return Usage(io, table.GetStatus());
    options.table = static_cast<CharTable>(*table);
    // --min and --max are held to the int range so the casts below keep their values. The help
    // says values of 0 or less mean a length of 8.
    Result<std::int64_t> low = NumberFlag(args, "min", 3, INT_MIN, INT_MAX);
    if (!low) return Usage(io, low.GetStatus());
    Result<std::int64_t> high = NumberFlag(args, "max", 5, INT_MIN, INT_MAX);
    if (!high) return Usage(io, high.GetStatus());
    // Negative counts are refused as usage errors; the flag's upper bound here is the full int64
    // range.
    Result<std::int64_t> count = NumberFlag(args, "count", 100, 0, INT64_MAX);
    if (!count) return Usage(io, count.GetStatus());
    Result<RandomGenerator> rng = SeededRandom(args);
    if (!rng) return Usage(io, rng.GetStatus());
    options.lengthMin = static_cast<int>(*low);
    options.lengthMax = static_cast<int>(*high);
    options.groups = *count;
    return Generate(args, io,
                    [&](const ItemSink& sink) { return RandomGroups(options, *rng, sink); });
}

int RunSeq(const ParsedArgs& args, CliStreams& io) {
    SequenceOptions options;
    // Start, step and end each take the whole 64-bit range, matching the 64-bit counting the help
    // describes.
    Result<std::int64_t> start = NumberFlag(args, "start", 1, INT64_MIN, INT64_MAX);
    if (!start) return Usage(io, start.GetStatus());
    Result<std::int64_t> step = NumberFlag(args, "step", 1, INT64_MIN, INT64_MAX);
    if (!step) return Usage(io, step.GetStatus());
    Result<std::int64_t> end = NumberFlag(args, "end", 100, INT64_MIN, INT64_MAX);
    if (!end) return Usage(io, end.GetStatus());
    // Zero padding is capped at 1000, so the cast to int keeps its value.
    Result<std::int64_t> zeros = NumberFlag(args, "zeros", 0, 0, 1000);
    if (!zeros) return Usage(io, zeros.GetStatus());
    options.start = *start;
    options.step = *step;
    options.end = *end;
    options.zeroCount = static_cast<int>(*zeros);
    options.letters = args.Switch("letters").value_or(false);
    options.fixedWidth = args.Switch("equal-width").value_or(false);
    options.upperCase = args.Switch("upper").value_or(false);
    options.formalNumerals = args.Switch("formal").value_or(false);
    options.amountForm = args.Switch("amount").value_or(false);
    options.templ = args.Value("template").value_or("");
    // The default is the two-character escape \n, which Unescape later turns into a newline.
    // SequenceSeparator sees the raw text before unescaping.
    const std::string separator = Unescape(SequenceSeparator(args.Value("sep").value_or("\\n")));
    TextWriter writer(io.out, args);
    // Items are joined with the separator instead of going to the plain sink, so --sep can, for
    // example, put every item on one line. A refused sequence prints its status and exits 1.
    if (const Status done = SequenceItems(options, writer.Joined(separator)); !done)
        return FailWith(io, kExitRefused, done);
    return FinishOutput(writer, io);
}

// "A-B" or "A" into a range; false when it is neither.
bool ParseRange(const std::string& text, int& low, int& high) {
    // The search starts at index 1 so that a leading minus belongs to A. "2005-2012" splits into
    // 2005 and 2012, "-5" has no dash and gives -5 to -5, and "-3-4" gives -3 and 4.
    const std::size_t dash = text.find('-', 1);
    // A throwaway ParsedArgs lets NumberFlag do the integer parsing and the int range check for
    // each half.
    ParsedArgs one;
    one.values["v"] = text.substr(0, dash);
    Result<std::int64_t> a = NumberFlag(one, "v", 0, INT_MIN, INT_MAX);
    if (!a) return false;
    // With no dash, the whole text is also the upper bound, so a single number gives a range of
    // one value.
    one.values["v"] = dash == std::string::npos ? text : text.substr(dash + 1);
    Result<std::int64_t> b = NumberFlag(one, "v", 0, INT_MIN, INT_MAX);
    if (!b) return false;
    // Both ends are written only after both halves parse, so a failed parse leaves the caller's
    // values as they were.
    low = static_cast<int>(*a);
    high = static_cast<int>(*b);
    return true;
}

int RunTime(const ParsedArgs& args, CliStreams& io) {
    RandomTimeOptions options;
    TimeParams& r = options.ranges;
    // Defaults taken from the help. Each flag below replaces both ends of its own range.
    r.yearMin = 2005, r.yearMax = 2012, r.monthMin = 1, r.monthMax = 12, r.dayMin = 1,
    r.dayMax = 28, r.hourMin = 0, r.hourMax = 23, r.minuteMin = 0, r.minuteMax = 59,
    r.secondMin = 0, r.secondMax = 59;
    // Pairs each flag name with the two fields it fills, so one loop parses all six ranges.
    const std::array<std::tuple<const char*, int*, int*>, 6> ranges = {{
        {"year", &r.yearMin, &r.yearMax},
        {"month", &r.monthMin, &r.monthMax},
        {"day", &r.dayMin, &r.dayMax},
        {"hour", &r.hourMin, &r.hourMax},
        {"minute", &r.minuteMin, &r.minuteMax},
        {"second", &r.secondMin, &r.secondMax},
    }};
    for (const auto& [name, low, high] : ranges) {
        const std::optional<std::string> value = args.Value(name);
        if (value && !ParseRange(*value, *low, *high))
            return Fail(
                io, kExitUsage,
                "--" + std::string(name) + " 需要 整数 或 最小-最大，例如 2005-2012：" + *value);
    }
    // Checked once, after all six flags are parsed, so the check sees every final value together.
    if (Status checked = CheckTimeRanges(r); !checked) return Usage(io, checked);
    if (args.Value("template") && args.Value("template-file"))
        return Fail(io, kExitUsage, "--template 和 --template-file 只能给一个");
    options.templates = DefaultTimeTemplates();
    if (const std::optional<std::string> templ = args.Value("template")) {
        // Unescaped so that a typed \n separates several templates.
        options.templates = Unescape(*templ);
    } else if (const std::optional<std::string> file = args.Value("template-file")) {
        Result<std::string> text = ReadInputText({*file}, *InputEncoding(args));
        if (!text) return FailWith(io, kExitRefused, text.GetStatus());
        // A template file is used as read, one template per line, with no unescaping.
        options.templates = std::move(*text);
    }
    // Count and seed are parsed after the template file is read, so a read error there is reported
    // before a bad --count.
    Result<std::int64_t> count = NumberFlag(args, "count", 100, 0, INT64_MAX);
    if (!count) return Usage(io, count.GetStatus());
    Result<RandomGenerator> rng = SeededRandom(args);
    if (!rng) return Usage(io, rng.GetStatus());
    options.count = *count;
    return Generate(args, io,
                    [&](const ItemSink& sink) { return RandomTimes(options, *rng, sink); });
}

}  // namespace

// Entries marked true take a value; the others are switches read with Switch.
const TextTool& RandomTool() {
    static const TextTool tool{"random",
                               "随机汉字或数字字母组",
                               kRandomHelp,
                               {{"chinese"},
                                {"table", true},
                                {"traditional"},
                                {"digits"},
                                {"lower"},
                                {"upper"},
                                {"full-width"},
                                {"min", true},
                                {"max", true},
                                {"count", true}},
                               RunRandom};
    return tool;
}

const TextTool& SeqTool() {
    static const TextTool tool{"seq",
                               "序列文本（数字、中文数字、金额、字母）",
                               kSeqHelp,
                               {{"start", true},
                                {"step", true},
                                {"end", true},
                                {"letters"},
                                {"zeros", true},
                                {"equal-width"},
                                {"upper"},
                                {"formal"},
                                {"amount"},
                                {"template", true},
                                {"sep", true}},
                               RunSeq};
    return tool;
}

const TextTool& TimeTool() {
    static const TextTool tool{"time",
                               "随机时间（按时间模板）",
                               kTimeHelp,
                               {{"year", true},
                                {"month", true},
                                {"day", true},
                                {"hour", true},
                                {"minute", true},
                                {"second", true},
                                {"template", true},
                                {"template-file", true},
                                {"count", true}},
                               RunTime};
    return tool;
}

}  // namespace proseloom
