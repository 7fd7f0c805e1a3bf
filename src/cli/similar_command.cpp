/*
 * Implements the "similar" command. RunSimilarCommand parses the words against SimilarOptionRules,
 * answers --help, turns parse and option problems into usage errors, and passes the single folder
 * to PrintSimilarityReport. That function runs FindSimilarArticles with a progress callback and a
 * stop check that polls the interrupt flag. It then writes the formatted report to out and the
 * skipped files to err.
 */
#include "cli/similar_command.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/run_interrupt.h"

namespace proseloom {

namespace {

const char* kHelp =
    "用法：proseloom-cli similar 目录 [--threshold 0.8] [--shingle 5] [--match '*.txt|*.htm']\n"
    "                           [--recursive]\n"
    "找出目录中彼此相似的文章：按字符片段（去掉标签和空白后每 --shingle 个字一段）的\n"
    "Jaccard 相似度，用 MinHash 和分段局部敏感哈希找候选，再逐对精确核对。\n"
    "标准输出：每行一对“相似度  文章一  文章二”（最相似的在前），然后是每篇文章最高\n"
    "相似度的分布和一行小结。跳过的文件（二进制、空的、读不出的、太大的）在标准错误。\n"
    "读取 GB18030、UTF-8 和 UTF-16 文章（自动识别）。最多比较 200000 个文件。\n"
    "退出码：0 完成，1 目录读不出或 Ctrl-C，2 用法错误。\n";

// Every usage message gets the same pointer to "similar --help" appended, so callers pass only the
// bare problem.
int Usage(CliStreams& io, const std::string& message) {
    return Fail(io, kExitUsage, message + "（similar --help 查看用法）");
}

// Only accepts text that from_chars consumes entirely, so "0.8x" or an empty value fails. Ranges
// are not checked here.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string ReadOptions(const ParsedArgs& args, SimilarityOptions& options) {
    if (auto value = args.Value("threshold"); value && !ParseNumber(*value, options.threshold))
        return "--threshold 需要一个 0.05 到 1 之间的数：" + *value;
    if (auto value = args.Value("shingle"); value && !ParseNumber(*value, options.shingle))
        return "--shingle 需要一个 1 到 50 之间的整数：" + *value;
    if (auto value = args.Value("match")) options.filter = *value;
    options.recursive = args.Switch("recursive").value_or(false);
    // Each value is checked first for form alone; SimilarityOptionsProblem then judges the whole
    // set. An empty string means the options are usable, which is what RunSimilarCommand tests.
    return SimilarityOptionsProblem(options);
}

// "read / total" on a terminal, at most ten times a second.
SimilarityProgress TerminalProgress(CliStreams& io) {
    if (!io.errIsTerminal) return {};
    // The call operator of the returned lambda is const, so it keeps the last write time behind a
    // shared pointer that it can still update.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    // io is captured by reference, so the callback must not outlive the streams. It is only used
    // during PrintSimilarityReport.
    return [&io, last](std::size_t done, std::size_t total) {
        const auto now = std::chrono::steady_clock::now();
        // The final call, where done equals total, is never throttled, so the line always ends on
        // the full count and a newline. For example, 120 of 500 arriving 40 ms after the last
        // write is skipped.
        if (done < total && now - *last < std::chrono::milliseconds(100)) return;
        *last = now;
        io.err << "\r" << done << " / " << total << (done == total ? "\n" : "") << std::flush;
    };
}

}  // namespace

int PrintSimilarityReport(const std::string& folder, const SimilarityOptions& options,
                          CliStreams& io) {
    Result<SimilarityReport> report = FindSimilarArticles(folder, options, TerminalProgress(io),
                                                          [] { return InterruptRequested(); });
    if (!report) return Fail(io, kExitRefused, report.Message());
    io.out << FormatSimilarityReport(*report);
    io.err << FormatSkippedFiles(*report);
    // A run stopped by Ctrl-C still prints what it found, but exits with kExitRefused, the same
    // code as an unreadable folder.
    return report->stopped ? kExitRefused : kExitDone;
}

const std::vector<OptionRule>& SimilarOptionRules() {
    static const std::vector<OptionRule> rules = {
        {"threshold", true}, {"shingle", true}, {"match", true}, {"recursive"}, {"home", true}};
    return rules;
}

int RunSimilarCommand(const std::vector<std::string>& words, const std::string& /*home*/,
                      CliStreams& io) {
    const ParsedArgs args = ParseArgs(words, SimilarOptionRules());
    if (args.help) {
        io.out << kHelp;
        return kExitDone;
    }
    if (!args.error.empty()) return Usage(io, args.error);
    // Exactly one positional, the folder, is allowed. None and two are both usage errors.
    if (args.positionals.size() != 1) return Usage(io, "similar 需要一个目录");
    SimilarityOptions options;
    if (std::string problem = ReadOptions(args, options); !problem.empty())
        return Usage(io, problem);
    return PrintSimilarityReport(args.positionals[0], options, io);
}

}  // namespace proseloom
