/*
 * Registers the text dedupe and text shuffle commands and routes their parsed arguments to the
 * core dedup and shuffle routines. Both commands first build a DedupJob through JobOf. They then
 * either run RunBatch over a --dir folder, or read the positional files into one text and stream
 * the result through a TextWriter. Dedupe has a third path: with --fast, RunFast works line by
 * line and decodes each input file on its own. Output items are joined with the same separator
 * used to split them, and exit codes keep usage errors apart from refused work.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"
#include "core/textio/folder_files.h"
#include "core/textio/shown_names.h"
#include "core/texttools/dedup_batch.h"

namespace proseloom {

namespace {

const char* kDedupeHelp =
    "用法：proseloom-cli text dedupe [--kind all|unique|repeated] [--sep T]\n"
    "                                [--sub-sep T --field N] [--fast] [文件...]\n"
    "      proseloom-cli text dedupe --dir 目录 [--match 模式] [--ignore-case] [同上选项]\n"
    "去除重复项（同“去重打乱”的去重与极速去重）。\n"
    "  --kind K            all 删除重复项（默认），unique 提取不存在重复的项，\n"
    "                      repeated 提取存在重复的项（也可写 0、1、2）\n"
    "  --sep T             项的分隔符（默认换行；可写 \\n、\\t）\n"
    "  --sub-sep T         子分隔：按项中的第 --field 个子文本去重\n"
    "  --field N           子序号（默认 1）\n"
    "  --fast              极速去重：逐行处理，空行也算一行，各文件分别识别编码，\n"
    "                      BOM 不算行的内容；repeated 按第二次出现的顺序列出\n"
    "  --dir 目录          批量处理目录中的文件，结果写入 目录/去重打乱结果/，保持原编码\n"
    "  --match 模式        批量的文件名过滤，| 分隔（默认 *.txt）\n"
    "  --ignore-case       过滤时不区分大小写\n"
    "批量时二进制文件、符号链接和特殊文件跳过并列出（退出码 1）；结果文件夹或结果文件是符号链接\n"
    "时不写入；Ctrl-C 在当前文件写入前停止，已写完的文件计入“成功处理”。\n";

const char* kShuffleHelp =
    "用法：proseloom-cli text shuffle [--sep T] [--seed N] [文件...]\n"
    "      proseloom-cli text shuffle --dir 目录 [--match 模式] [--ignore-case] [--sep T]\n"
    "把各项随机打乱（不重复随机，每项正好出现一次，空项也参与）。\n"
    "  --sep T             项的分隔符（默认换行；可写 \\n、\\t）\n"
    "  --dir 目录          批量处理，结果写入 目录/去重打乱结果/，保持原编码\n"
    "  --match 模式        批量的文件名过滤，| 分隔（默认 *.txt）\n"
    "  --ignore-case       过滤时不区分大小写\n"
    "批量时的跳过、符号链接和 Ctrl-C 同 text dedupe --dir。\n";

// Accepts a name or its digit, so "repeated" and "2" both give 2, and an absent --kind gives 0
// (all). The number is later cast straight to DedupKind, so these values follow that enum's order.
Result<int> KindFlag(const ParsedArgs& args) {
    return ChoiceFlag(args, "kind", 0,
                      {{"all", 0}, {"0", 0}, {"unique", 1}, {"1", 1}, {"repeated", 2}, {"2", 2}},
                      "all、unique 或 repeated");
}

int RunBatch(const ParsedArgs& args, const DedupJob& job, CliStreams& io) {
    // RunDedupBatch takes a generator for every job, so one is built even for dedupe. A bad --seed
    // is therefore a usage error before the folder is listed.
    Result<RandomGenerator> rng = SeededRandom(args);
    if (!rng) return FailWith(io, kExitUsage, rng.GetStatus());
    const std::string folder = *args.Value("dir");
    FolderListOptions options;
    options.ignoreCase = args.Switch("ignore-case").value_or(false);
    Result<FolderFiles> listed =
        ListFolderFiles(folder, args.Value("match").value_or("*.txt"), options);
    // A failed listing refuses with exit 1. Files the listing left out are printed one per line
    // with their reason, and the run goes on without them.
    if (!listed) return FailWith(io, kExitRefused, listed.GetStatus());
    for (const SkippedFile& skipped : listed->skipped)
        io.err << EscapedName(skipped.path) << "：" << skipped.reason << "\n";
    // With nothing left to process the run refuses, even when the only cause is that every match
    // was skipped.
    if (listed->paths.empty())
        return Fail(io, kExitRefused, "目录中没有符合条件的文件：" + EscapedName(folder));
    // The first callback redraws "N/M" on one terminal line and returns false once Ctrl-C is
    // requested, which ends the loop. The second callback lets RunDedupBatch ask about Ctrl-C on
    // its own, apart from the per-file step.
    const DedupBatchReport report = RunDedupBatch(
        listed->paths, job, *rng,
        [&](int total, int number, const std::string&) {
            if (io.errIsTerminal) io.err << "\r" << number << "/" << total << std::flush;
            return !InterruptRequested();
        },
        [] { return InterruptRequested(); });
    // Ends the progress line so that failures and the summary start on a fresh line.
    if (io.errIsTerminal) io.err << "\n";
    for (const std::string& failure : report.failures) io.err << failure << "\n";
    io.out << BatchSummary(report) << "\n" << EscapedName(report.outputFolder) << "\n";
    if (report.stopped) io.err << "已中断\n";
    // Exit 0 needs every listed file done, no listing skips and no interrupt. For example, 5 of 5
    // done with one binary file skipped in the listing still exits 1.
    const bool whole = report.succeeded == report.total && listed->skipped.empty();
    return whole && !report.stopped ? kExitDone : kExitRefused;
}

// Gathers the settings shared by dedupe, fast dedupe and shuffle. A bad --kind or --field returns
// its status, which the caller reports as a usage error. --field is held to the int32 range, so
// the cast to int keeps its value.
Result<DedupJob> JobOf(const ParsedArgs& args, DedupFunction function) {
    DedupJob job;
    job.function = function;
    Result<int> kind = KindFlag(args);
    if (!kind) return kind.GetStatus();
    Result<std::int64_t> field = NumberFlag(args, "field", 1, INT32_MIN, INT32_MAX);
    if (!field) return field.GetStatus();
    job.options.kind = static_cast<DedupKind>(*kind);
    // --sep and --sub-sep may be written with escapes such as \n and \t, which Unescape turns into
    // the real characters.
    job.options.separator = Unescape(args.Value("sep").value_or(""));
    job.options.subSeparator = Unescape(args.Value("sub-sep").value_or(""));
    job.options.fieldNo = static_cast<int>(*field);
    job.encoding = *InputEncoding(args);
    return job;
}

// Each input's bytes pass through the lambda before the inputs are joined, so every file is
// decoded separately. If the fast decoder converted the file, its text is used. Otherwise only the
// leading byte-order mark (markLength bytes) is cut, so it never becomes part of the first line.
int RunFast(const ParsedArgs& args, DedupKind kind, CliStreams& io) {
    const TextEncoding encoding = *InputEncoding(args);
    Result<std::string> text = ReadInputs(args.positionals, [encoding](std::string bytes) {
        FastInput input = DecodeForFastMode(bytes, encoding, true);
        if (input.wasDecoded) return std::move(input.decoded);
        bytes.erase(0, input.markLength);
        return bytes;
    });
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    TextWriter writer(io.out, args);
    // Fast mode has no item separator, so results go to the plain sink rather than a joined one.
    FastDedupLines(*text, kind, writer.Sink());
    return FinishOutput(writer, io);
}

int RunDedupe(const ParsedArgs& args, CliStreams& io) {
    const bool fast = args.Switch("fast").value_or(false);
    // Fast mode splits only by line, so a separator setting is rejected outright rather than
    // silently ignored.
    if (fast && (args.Value("sep") || args.Value("sub-sep")))
        return Fail(io, kExitUsage, "极速去重不支持分隔符和子分隔符设置");
    Result<DedupJob> job = JobOf(args, fast ? DedupFunction::FastDedup : DedupFunction::Dedup);
    if (!job) return FailWith(io, kExitUsage, job.GetStatus());
    // --dir and file arguments exclude each other. The batch path writes into the folder instead
    // of to out.
    if (args.Value("dir")) {
        if (!args.positionals.empty()) return Fail(io, kExitUsage, "--dir 与文件参数只能给一种");
        return RunBatch(args, *job, io);
    }
    if (fast) return RunFast(args, job->options.kind, io);
    Result<std::string> text = ReadInputText(args.positionals, job->encoding);
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    TextWriter writer(io.out, args);
    // Items are joined with the input separator, so the output keeps the input's item layout.
    DedupItemsInto(*text, job->options, writer.Joined(job->options.separator));
    return FinishOutput(writer, io);
}

int RunShuffle(const ParsedArgs& args, CliStreams& io) {
    Result<DedupJob> job = JobOf(args, DedupFunction::Shuffle);
    if (!job) return FailWith(io, kExitUsage, job.GetStatus());
    // The generator is made before the branch, so a bad --seed fails as a usage error in both the
    // single and the batch form.
    Result<RandomGenerator> rng = SeededRandom(args);
    if (!rng) return FailWith(io, kExitUsage, rng.GetStatus());
    if (args.Value("dir")) {
        if (!args.positionals.empty()) return Fail(io, kExitUsage, "--dir 与文件参数只能给一种");
        return RunBatch(args, *job, io);
    }
    Result<std::string> text = ReadInputText(args.positionals, job->encoding);
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    TextWriter writer(io.out, args);
    // The same separator splits the input and joins the shuffled items.
    ShuffleItemsInto(*text, job->options.separator, *rng, writer.Joined(job->options.separator));
    return FinishOutput(writer, io);
}

// Options shared by both batch forms. Entries marked true are read with Value because they take an
// argument; the bare entry is a switch read with Switch.
const std::vector<OptionRule> kBatchRules = {{"dir", true}, {"match", true}, {"ignore-case"}};

}  // namespace

// Built once on first call. The lambda appends the shared batch options to the command's own list,
// so dedupe and shuffle accept the same --dir options.
const TextTool& DedupeTool() {
    static const TextTool tool = [] {
        TextTool t{"dedupe",
                   "去除重复项（--fast 极速去重，--dir 批量）",
                   kDedupeHelp,
                   {{"kind", true}, {"sep", true}, {"sub-sep", true}, {"field", true}, {"fast"}},
                   RunDedupe};
        t.options.insert(t.options.end(), kBatchRules.begin(), kBatchRules.end());
        return t;
    }();
    return tool;
}

const TextTool& ShuffleTool() {
    static const TextTool tool = [] {
        TextTool t{
            "shuffle", "随机打乱各项（--dir 批量）", kShuffleHelp, {{"sep", true}}, RunShuffle};
        t.options.insert(t.options.end(), kBatchRules.begin(), kBatchRules.end());
        return t;
    }();
    return tool;
}

}  // namespace proseloom
