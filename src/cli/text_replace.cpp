/*
 * Implements text replace. The flags become ReplaceOptions, TextReplacer::Create builds one
 * replacer from them, and that same replacer is applied either to the joined text of the given
 * files or, with --dir, to every listed file through ReplaceInFiles. The batch form writes to an
 * output folder or in place. It uses the shared listing, progress and report helpers, so skips and
 * failures print the same way as for filter. The single-text result goes through a TextWriter in
 * one piece.
 */
#include "core/texttools/text_replace.h"

#include <ostream>

#include "cli/cli_app.h"
#include "cli/text_file_batch.h"
#include "cli/text_support.h"

namespace proseloom {

namespace {

const char* kReplaceHelp =
    "用法：proseloom-cli text replace --find T [--with T] [--pairs] [--first] [--ignore-case]\n"
    "                                 [--regex] [文件...]\n"
    "      proseloom-cli text replace --find T [--with T] [同上选项] --dir 目录 [--match 模式]\n"
    "                                 [--out-dir 目录 | --in-place]\n"
    "文本内容替换：默认替换全部，区分大小写，按原样文字查找。\n"
    "  --find T            要替换的文字（--regex 时为匹配表达式）\n"
    "  --with T            替换成的文字（默认空，即删除；--regex 时可用 $1 等）\n"
    "  --pairs             --find 与 --with 都按 | 分成多组，逐组替换（少的替换成空）\n"
    "  --first             只替换第一处（多组时每组第一处）\n"
    "  --ignore-case       忽略大小写\n"
    "  --regex             按正则表达式替换（多行模式）\n"
    "  --dir 目录          批量替换目录中的文件（不含子目录；跳过二进制和读不了的文件）\n"
    "  --match 模式        批量的文件名过滤，| 分隔（默认全部文件）\n"
    "  --out-dir 目录      结果写入这个目录（默认 目录/替换结果目录/），保持原编码\n"
    "  --in-place          直接改写原文件（安全改写，保持原编码）\n";

int RunReplaceBatch(const ParsedArgs& args, TextReplacer& replacer, CliStreams& io) {
    ReplaceTarget target;
    target.inPlace = args.Switch("in-place").value_or(false);
    target.outputFolder = args.Value("out-dir").value_or("");
    // Checked before the listing, so a conflicting request fails as a usage error without touching
    // the folder.
    if (target.inPlace && args.Value("out-dir"))
        return Fail(io, kExitUsage, "--out-dir 与 --in-place 只能给一种");
    std::vector<SkippedFile> listingSkips;
    const std::optional<std::vector<std::string>> files =
        ListBatchFolder(args, "*", listingSkips, io);
    if (!files) return kExitRefused;
    // Without --in-place or --out-dir, results go under the source folder: --dir notes writes to
    // "notes/" followed by kReplaceResultFolder.
    if (!target.inPlace && target.outputFolder.empty())
        target.outputFolder = *args.Value("dir") + "/" + std::string(kReplaceResultFolder);
    Result<FileBatchReport> report = ReplaceInFiles(*files, replacer, target, TerminalProgress(io));
    if (!report) return FailWith(io, kExitRefused, report.GetStatus());
    return ReportFileBatch(std::move(*report), std::move(listingSkips), io);
}

int RunReplace(const ParsedArgs& args, CliStreams& io) {
    const std::optional<std::string> find = args.Value("find");
    if (!find) return Fail(io, kExitUsage, "需要 --find 给出要替换的文字");
    ReplaceOptions options;
    options.find = *find;
    options.with = args.Value("with").value_or("");
    options.pairs = args.Switch("pairs").value_or(false);
    // all is the inverse of --first, so replacing every match is the default.
    options.all = !args.Switch("first").value_or(false);
    options.ignoreCase = args.Switch("ignore-case").value_or(false);
    options.regex = args.Switch("regex").value_or(false);
    // --pairs splits --find on |, which inside a regular expression means alternation, so the two
    // switches are refused together.
    if (options.regex && options.pairs) return Fail(io, kExitUsage, "--pairs 不能与 --regex 同用");
    // Building the replacer before branching makes an invalid pattern a usage error in both forms,
    // before any file is read.
    Result<TextReplacer> replacer = TextReplacer::Create(options);
    if (!replacer) return FailWith(io, kExitUsage, replacer.GetStatus());
    if (args.Value("dir")) {
        if (!args.positionals.empty()) return Fail(io, kExitUsage, "--dir 与文件参数只能给一种");
        return RunReplaceBatch(args, *replacer, io);
    }
    // Output targets only apply to the batch form, so the single-text form refuses them rather
    // than ignoring them.
    if (args.Value("out-dir") || args.Switch("in-place"))
        return Fail(io, kExitUsage, "--out-dir 与 --in-place 只用于 --dir 批量替换");
    Result<std::string> text = ReadInputText(args.positionals, *InputEncoding(args));
    if (!text) return FailWith(io, kExitRefused, text.GetStatus());
    // Applying can still fail on the text itself. That refuses with exit 1 before anything is
    // written to out.
    Result<std::string> replaced = replacer->Apply(*text);
    if (!replaced) return FailWith(io, kExitRefused, replaced.GetStatus());
    TextWriter writer(io.out, args);
    // The replaced text is written whole, with no item splitting or separator involved.
    writer.Text(*replaced);
    return FinishOutput(writer, io);
}

}  // namespace

const TextTool& ReplaceTool() {
    static const TextTool tool{"replace",
                               "文本内容替换（--regex 正则，--dir 批量）",
                               kReplaceHelp,
                               {{"find", true},
                                {"with", true},
                                {"pairs"},
                                {"first"},
                                {"ignore-case"},
                                {"regex"},
                                {"dir", true},
                                {"match", true},
                                {"out-dir", true},
                                {"in-place"}},
                               RunReplace};
    return tool;
}

}  // namespace proseloom
