// "web titles": one line per address, from a template of page elements.

#include <fstream>
#include <iostream>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"
#include "cli/text_support.h"
#include "cli/web_commands.h"
#include "core/web/title_extractor.h"

namespace proseloom {

namespace {

const char* kTitlesHelp =
    "用法：proseloom-cli web titles [--in 文件] [--template 模板] [--interval-ms N] [--jobs N]\n"
    "                               [--encoding auto|gbk|utf8] [--worker] [--timeout-ms N]\n"
    "读取网址列表（文件，或没有 --in 时的标准输入，一行一个）里的每个网页，按模板写出一行。\n"
    "  --template 模板   默认 \"<H2>《<标题>》<网址>|<关键词>|<描述>\"；<标题> <网址> <关键词>\n"
    "                   <描述> 之外的 <...> 是网页标签，取第一个这样的元素的文字\n"
    "  --interval-ms N   每写出一行后等待的毫秒数（默认 0）\n"
    "  --jobs N          同时读取的网页数（默认 1）；结果总按输入的顺序写出\n"
    "  --encoding E      auto（默认）、gbk、utf8\n"
    "  --worker          每个网址都用 worker 请求方式（同窗口里的右键开始）\n"
    "  --timeout-ms N    每个网页最多等待的毫秒数（默认 120000）\n"
    "空行写出空行。读不到的网页仍写出它那一行（网页元素为空），并在标准错误列出；\n"
    "有网页读取失败或被 Ctrl-C 停止时退出码为 1。\n";

// --interval-ms may be 0, while --jobs and --timeout-ms must be at least 1. The first failing
// flag, in the order shown, is returned.
Result<TitleRunSettings> SettingsOf(const ParsedArgs& args) {
    TitleRunSettings settings;
    settings.templateText = args.Value("template").value_or(std::string(kDefaultTitleTemplate));
    Result<int> interval = NumberFlag(args, "interval-ms", 0, 0);
    if (!interval) return interval.GetStatus();
    settings.intervalMs = *interval;
    Result<int> jobs = NumberFlag(args, "jobs", 1);
    if (!jobs) return jobs.GetStatus();
    settings.jobs = *jobs;
    Result<int> timeout = NumberFlag(args, "timeout-ms", kDefaultFetchTimeoutMs);
    if (!timeout) return timeout.GetStatus();
    settings.limits.timeoutMs = *timeout;
    Result<TextEncoding> encoding = EncodingFlag(args);
    if (!encoding) return encoding.GetStatus();
    settings.encoding = *encoding;
    settings.allWorker = args.Switch("worker").value_or(false);
    return settings;
}

int RunTitles(const ParsedArgs& args, CliStreams& io) {
    Result<TitleRunSettings> settings = SettingsOf(args);
    if (!settings) return FailWith(io, kExitUsage, settings.GetStatus());
    // Flags are validated before extra words are checked, so a bad flag is reported first.
    if (!args.positionals.empty())
        return Fail(io, kExitUsage, "多余的参数：" + args.positionals[0]);
    std::ifstream file;
    if (const auto in = args.Value("in")) {
        // Opened in binary mode so line endings reach nextLine unchanged, where a trailing '\r' is
        // removed.
        file.open(*in, std::ios::binary);
        if (!file) return Fail(io, kExitRefused, "无法打开文件：" + *in);
    }
    // Reads the file only when --in was given, which is the same condition under which it was
    // opened.
    std::istream& input = args.Value("in") ? static_cast<std::istream&>(file) : std::cin;
    // Lines are read and written one at a time: the list may be longer than memory.
    TitleRunHooks hooks;
    // Returns nullopt at end of input or on a read error, which ends the run. One trailing '\r' is
    // removed, so CR LF lists work; an empty line is passed on as an empty string.
    hooks.nextLine = [&]() -> std::optional<std::string> {
        std::string line;
        if (!std::getline(input, line)) return std::nullopt;
        if (line.ends_with('\r')) line.pop_back();
        return line;
    };
    // Flushed per line so results appear as each page finishes.
    hooks.writeLine = [&](const std::string& line) { io.out << line << '\n' << std::flush; };
    // Reports the input line number and address for each page that could not be read.
    hooks.failed = [&](const TitleFailure& failure) {
        io.err << "第 " << failure.line << " 行读取失败：" << failure.address << "："
               << failure.message << "\n";
    };
    hooks.stopped = [] { return InterruptRequested(); };
    const TitleRunSummary summary = RunTitleExtraction(*settings, hooks);
    // A failed write to standard output is reported before the summary and ends with exit 1.
    if (!io.out) return Fail(io, kExitRefused, "无法写出结果");
    io.err << "写出 " << summary.lines << " 行，读取 " << summary.fetched << " 个网页，失败 "
           << summary.failed << " 个" << (summary.stopped ? "，已停止" : "") << "。\n";
    return summary.failed > 0 || summary.stopped ? kExitRefused : kExitDone;
}

}  // namespace

const WebTool& WebTitlesTool() {
    static const WebTool tool = {"titles",
                                 "按模板提取网页标题、关键词、描述等",
                                 kTitlesHelp,
                                 {{"in", true},
                                  {"template", true},
                                  {"interval-ms", true},
                                  {"jobs", true},
                                  {"encoding", true},
                                  {"worker"},
                                  {"timeout-ms", true}},
                                 RunTitles};
    return tool;
}

}  // namespace proseloom
