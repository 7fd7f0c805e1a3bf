/*
 * Provides the cross and merge text tools. Both validate their flags and seed before reading any
 * file, read each positional file on its own through ReadLists, and end with FinishOutput, whose
 * result is the exit code. RunCross either prints only the combination count or streams
 * combinations from a PhraseCrosser into a TextWriter until the crosser is done or a write fails.
 * RunMerge pairs two lists line by line with MergePairs, or joins runs of one list with MergeRuns,
 * writing through the writer's sink.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_support.h"
#include "core/texttools/keyword_combine.h"

namespace proseloom {

namespace {

const char* kCrossHelp =
    "用法：proseloom-cli text cross 词组1 [词组2 [词组3 [词组4]]] [--vertical seq|shuffle|random]\n"
    "                               [--horizontal seq|shuffle] [--sep 符号] [--no-repeat] [--seed "
    "N]\n"
    "把最多 4 个词组文件（一行一个词，- 为标准输入）交叉组合，每行一个词组合；边算边写，\n"
    "内存不随结果数增长（random 为了去重会记住已出的结果）。\n"
    "  --vertical V        纵向调用方式：seq 顺序（默认），shuffle 高级随机(不重复)，random 随机\n"
    "                      （random 的结果自动去重，空行不输出）\n"
    "  --horizontal H      横向组合方式：seq 顺序（默认），shuffle 高级随机(不重复)\n"
    "  --sep 符号          组合符号：每个字符是一个分隔符，组合时轮流随机选用；默认不加\n"
    "  --no-repeat         禁止横向重复词\n"
    "  --count             只输出组合数（64 位计算），不组合\n";

const char* kMergeHelp =
    "用法：proseloom-cli text merge 列表1 列表2 [--sep ,] [--random]\n"
    "      proseloom-cli text merge 列表 --per-line N [--sep ,] [--random]\n"
    "两个列表逐行配对（列表2 按列表1 的行数截取或补空行），或一个列表每 N 个词合并为一行。\n"
    "  --sep T             合并符号（默认 ,）\n"
    "  --per-line N        合并词数（小于 2 按 2）\n"
    "  --random            随机（不重复随机，每行正好用一次）\n";

// The numbers are cast to VerticalOrder in RunCross, so they must match that enum's values. A
// missing flag gives 0, which is seq.
Result<int> VerticalFlag(const ParsedArgs& args) {
    return ChoiceFlag(args, "vertical", 0, {{"seq", 0}, {"shuffle", 1}, {"random", 2}},
                      "seq、shuffle 或 random");
}

// The numbers are cast to HorizontalOrder in the same way, with 0, seq, as the default.
Result<int> HorizontalFlag(const ParsedArgs& args) {
    return ChoiceFlag(args, "horizontal", 0, {{"seq", 0}, {"shuffle", 1}}, "seq 或 shuffle");
}

// Each positional read on its own, so a group never mixes with the next.
Result<std::vector<std::string>> ReadLists(const ParsedArgs& args) {
    std::vector<std::string> lists;
    for (const std::string& file : args.positionals) {
        // InputEncoding is dereferenced unchecked because RunTextCommand has already rejected a
        // bad --encoding. Each file is passed as a one-element list.
        Result<std::string> text = ReadInputText({file}, *InputEncoding(args));
        // The first file that cannot be read stops the reading, and its status becomes the error.
        if (!text) return text.GetStatus();
        lists.push_back(std::move(*text));
    }
    return lists;
}

int RunCross(const ParsedArgs& args, CliStreams& io) {
    const std::size_t groups = args.positionals.size();
    // The count is checked before anything else, so one with no group files, or with five, fails
    // without reading input.
    if (groups < 1 || groups > kMaxCrossGroups)
        return Fail(io, kExitUsage, "text cross 需要 1 到 4 个词组文件");
    Result<int> vertical = VerticalFlag(args);
    if (!vertical) return FailWith(io, kExitUsage, vertical.GetStatus());
    Result<int> horizontal = HorizontalFlag(args);
    if (!horizontal) return FailWith(io, kExitUsage, horizontal.GetStatus());
    Result<RandomGenerator> rng = SeededRandom(args);
    if (!rng) return FailWith(io, kExitUsage, rng.GetStatus());
    Result<std::vector<std::string>> lists = ReadLists(args);
    // A file that cannot be read is a refusal, not a usage error. Only the flag checks above
    // produce kExitUsage.
    if (!lists) return FailWith(io, kExitRefused, lists.GetStatus());
    CrossOptions options;
    options.groups = std::move(*lists);
    options.vertical = static_cast<VerticalOrder>(*vertical);
    options.horizontal = static_cast<HorizontalOrder>(*horizontal);
    options.separators = Unescape(args.Value("sep").value_or(""));
    options.noRepeat = args.Switch("no-repeat").value_or(false);
    // --count computes the number without building any combination, and ignores the writer
    // options.
    if (args.Switch("count").value_or(false)) {
        const std::uint64_t count = CrossCount(options);
        // A count equal to UINT64_MAX is printed as a "more than" text instead of as a number.
        io.out << (count == UINT64_MAX ? std::string("超过 18446744073709551614")
                                       : std::to_string(count))
               << "\n";
        return kExitDone;
    }
    TextWriter writer(io.out, args);
    PhraseCrosser crosser(options, *rng);
    std::string phrase;
    // Next fills phrase and returns false when nothing is left. A false from Line also ends the
    // loop, so no further combinations are generated after output fails.
    while (crosser.Next(phrase))
        if (!writer.Line(phrase)) break;
    return FinishOutput(writer, io);
}

int RunMerge(const ParsedArgs& args, CliStreams& io) {
    const std::size_t lists = args.positionals.size();
    const bool perLine = args.Value("per-line").has_value();
    if (lists < 1 || lists > 2 || (lists == 2 && perLine))
        return Fail(io, kExitUsage, "text merge 需要两个列表，或一个列表和 --per-line N");
    // If --per-line is absent, this yields 2. The int32 bounds make the later cast to int
    // lossless.
    Result<std::int64_t> words = NumberFlag(args, "per-line", 2, INT32_MIN, INT32_MAX);
    if (!words) return FailWith(io, kExitUsage, words.GetStatus());
    Result<RandomGenerator> rng = SeededRandom(args);
    if (!rng) return FailWith(io, kExitUsage, rng.GetStatus());
    Result<std::vector<std::string>> texts = ReadLists(args);
    if (!texts) return FailWith(io, kExitRefused, texts.GetStatus());
    const std::string separator = Unescape(args.Value("sep").value_or(","));
    const bool random = args.Switch("random").value_or(false);
    TextWriter writer(io.out, args);
    // With two lists, the --per-line value is never given, because the check above forbids it.
    if (lists == 2) {
        MergePairs((*texts)[0], (*texts)[1], separator, random, *rng, writer.Sink());
    } else {
        MergeRuns((*texts)[0], static_cast<int>(*words), separator, random, *rng, writer.Sink());
    }
    return FinishOutput(writer, io);
}

}  // namespace

const TextTool& CrossTool() {
    static const TextTool tool{
        "cross",
        "词组交叉组合（最多 4 组，流式输出）",
        kCrossHelp,
        {{"vertical", true}, {"horizontal", true}, {"sep", true}, {"no-repeat"}, {"count"}},
        RunCross};
    return tool;
}

const TextTool& MergeTool() {
    static const TextTool tool{"merge",
                               "两个列表逐行合并，或一个列表每 N 个词合并",
                               kMergeHelp,
                               {{"sep", true}, {"per-line", true}, {"random"}},
                               RunMerge};
    return tool;
}

}  // namespace proseloom
