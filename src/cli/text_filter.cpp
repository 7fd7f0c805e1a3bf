/*
 * Implements the text filter command, which keeps items containing any of the given words, or none
 * of them with --invert. The flags fill a FilterJob. In the --dir form, RunFilterBatch lists the
 * folder through the shared batch helpers and writes each kept result into --out-dir. In the
 * single-text form, kept items stream to out and removed items can be buffered for --removed-to.
 * Flags that belong to one form are rejected in the other before any input is read.
 */
#include <ostream>
#include <sstream>

#include "cli/cli_app.h"
#include "cli/text_file_batch.h"
#include "cli/text_support.h"
#include "core/textio/files.h"
#include "core/texttools/word_filter.h"

namespace proseloom {

namespace {

const char* kFilterHelp =
    "用法：proseloom-cli text filter --words '词1|词2' [--invert] [--sep T]\n"
    "                                [--removed-to 文件] [文件...]\n"
    "      proseloom-cli text filter --words '词1|词2' --dir 目录 [--match 模式] --out-dir 目录\n"
    "                                [--write-back] [--invert] [--sep T]\n"
    "包含词筛选：留下包含任一个词的项（不区分大小写），输出留下的项。\n"
    "  --words W           要包含的词，| 分隔（空词忽略）\n"
    "  --invert            取反筛选：留下一个词也不包含的项（空项也留下）\n"
    "  --sep T             项的分隔符（默认换行；可写 \\n、\\t）\n"
    "  --removed-to 文件   被筛掉的项写入这个文件\n"
    "  --dir 目录          批量筛选目录中的文件（不含子目录）\n"
    "  --match 模式        批量的文件名过滤，| 分隔（默认 *.txt）\n"
    "  --out-dir 目录      留下的项按原文件名写入这个目录（GBK 编码）\n"
    "  --write-back        筛掉的项写回原文件（保持原编码；保存目录不能是源目录）\n";

int RunFilterBatch(const ParsedArgs& args, const FilterJob& job, CliStreams& io) {
    const std::optional<std::string> outDir = args.Value("out-dir");
    // An empty --out-dir is refused just like a missing one, since the batch would have nowhere to
    // write.
    if (!outDir || outDir->empty()) return Fail(io, kExitUsage, "批量筛选需要 --out-dir 目录");
    std::vector<SkippedFile> listingSkips;
    const std::optional<std::vector<std::string>> files =
        ListBatchFolder(args, "*.txt", listingSkips, io);
    // ListBatchFolder has already printed why it returned nothing, so only the exit code is left
    // to return.
    if (!files) return kExitRefused;
    // An error from FilterFiles is reported on its own; otherwise skips and failures arrive inside
    // the report.
    Result<FileBatchReport> report = FilterFiles(*files, *outDir, job, TerminalProgress(io));
    if (!report) return FailWith(io, kExitRefused, report.GetStatus());
    return ReportFileBatch(std::move(*report), std::move(listingSkips), io);
}

int RunFilter(const ParsedArgs& args, CliStreams& io) {
    const std::optional<std::string> words = args.Value("words");
    if (!words) return Fail(io, kExitUsage, "需要 --words 给出要包含的词");
    FilterJob job;
    job.words = *words;
    job.invert = args.Switch("invert").value_or(false);
    job.separator = Unescape(args.Value("sep").value_or(""));
    job.encoding = *InputEncoding(args);
    job.writeBack = args.Switch("write-back").value_or(false);
    // --removed-to is single-text only; in the batch form, --write-back is how removed items are
    // kept.
    if (args.Value("dir")) {
        if (!args.positionals.empty()) return Fail(io, kExitUsage, "--dir 与文件参数只能给一种");
        if (args.Value("removed-to")) return Fail(io, kExitUsage, "--removed-to 不用于批量筛选");
        return RunFilterBatch(args, job, io);
    }
    // These two only make sense with --dir, so the single-text form refuses them instead of
    // ignoring them.
    if (job.writeBack || args.Value("out-dir"))
        return Fail(io, kExitUsage, "--out-dir 与 --write-back 只用于 --dir 批量筛选");
    Result<std::string> text = ReadInputText(args.positionals, job.encoding);
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    TextWriter writer(io.out, args);
    // Removed items are collected in memory by a writer built from the same args as out, so the
    // file gets the same output settings. It is written in one go afterwards.
    std::ostringstream removedBytes;
    TextWriter removedWriter(removedBytes, args);
    const std::optional<std::string> removedTo = args.Value("removed-to");
    // Used when --removed-to is absent: it accepts each removed item and keeps nothing.
    const ItemSink keepAll = [](std::string_view) { return true; };
    FilterItemsInto(*text, job.separator, job.words, job.invert, writer.Joined(job.separator),
                    removedTo ? removedWriter.Joined(job.separator) : keepAll);
    if (removedTo) {
        // Must run before str() so that the buffer holds everything the removed-items writer
        // produced.
        removedWriter.Finish();
        // Written whole or not at all.
        if (Status written = WriteFileAtomically(*removedTo, removedBytes.str()); !written)
            return Fail(io, kExitRefused,
                        "无法写入文件：" + *removedTo + "（" + written.Message() + "）");
    }
    return FinishOutput(writer, io);
}

}  // namespace

const TextTool& FilterTool() {
    static const TextTool tool{"filter",
                               "包含词筛选（--dir 批量，--write-back 筛掉的写回原文件）",
                               kFilterHelp,
                               {{"words", true},
                                {"invert"},
                                {"sep", true},
                                {"removed-to", true},
                                {"dir", true},
                                {"match", true},
                                {"out-dir", true},
                                {"write-back"}},
                               RunFilter};
    return tool;
}

}  // namespace proseloom
