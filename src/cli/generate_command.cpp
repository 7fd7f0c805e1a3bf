/*
 * Implements the generate and preview commands, which share flag checking in Check and loading in
 * Prepare. Prepare reads the saved choices, then applies the flags, then the word-list files, then
 * builds the selection. RunGenerate first checks that the output folder can be made. It then wires
 * interrupt polling, terminal progress and an optional manifest into RunCallbacks and calls
 * GenerateArticles. Notices, warnings and shortfalls go to stderr, while the final message and
 * save location go to stdout. RunPreview generates one article without writing it and prints it as
 * text or JSON.
 */
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/cli_app.h"
#include "cli/json_text.h"
#include "cli/manifest.h"
#include "cli/run_interrupt.h"
#include "cli/run_selection.h"
#include "cli/run_settings.h"
#include "cli/similar_command.h"
#include "core/records/element_records.h"
#include "core/settings/data_folder.h"
#include "core/textio/paths.h"

namespace proseloom {

namespace {

namespace fs = std::filesystem;

const char* kGenerateHelp =
    "用法：proseloom-cli [--home DIR] generate [选项]\n"
    "按当前模板（或模板库中随机的模板）和打勾的元素库生成文章并写出，同“生成”按钮。\n"
    "每个选项的默认值是桌面程序上次保存的设置（“核心面板”），否则取窗体初始值。\n"
    "\n"
    "选择：\n"
    "  --template 库[/模板]      模板库中随机的模板，或指定的模板\n"
    "  --elements 库1[,库2...]   参与调用的元素库，按此顺序查找元素\n"
    "输出：\n"
    "  --count N  --out 路径  --mode folder|single|site  --encoding gbk|utf8|unicode\n"
    "  --ext 扩展名  --duplicates skip|rename|overwrite  --folders N\n"
    "  --counter letters|digits  --counter-start N\n"
    "标题：\n"
    "  --title-source first-line|random-sentence  --min-sentence N  --remove-title\n"
    "  --strip-symbols  --random-length 最少-最多  --max-length N  --when-long cut|skip\n"
    "  --clear-title  --insert-words 文件  --insert-into-article  --avoid-tags\n"
    "  --insert-pattern 文本  --insert-count 最少-最多  --left-words 文件  --right-words 文件\n"
    "  --side-words  --either-side\n"
    "选项：\n"
    "  --cross-element-same  --stop-on-exhaustion  --only-sleeping  --seed N\n"
    "  --report   写完后对输出目录做原创度报告（同 similar 命令，folder 方式）\n"
    "清单：\n"
    "  --manifest 文件  边生成边写清单：每篇一行 JSON（文件、标题、模板，以及每次调用的\n"
    "                   元素和所取的块号，或生成的值）；用 usage 命令统计\n"
    "\n"
    "开关都有 --no- 形式（--no-random-length、--no-max-length、--no-insert-words 也可用）。\n"
    "词组文件每行一个词。\n"
    "\n"
    "--mode 与已有的文件：\n"
    "  folder  每篇一个文件；已有同名文件时按 --duplicates 跳过、重命名或覆盖。\n"
    "  single  每次生成开始时先清空这个文件，再把各篇依次累加进去。\n"
    "  site    按递变路径写出，已有的同名文件一律覆盖。\n"
    "\n"
    "结果消息和保存位置在标准输出；拒绝的原因、未找到的元素、展开时碰到的上限，\n"
    "以及少生成的篇数和原因（如“跳过 N 篇（标题已存在）”）在标准错误。\n"
    "退出码为 0：生成按要求结束并写出了文章；跳过一部分不算失败。\n"
    "退出码为 1：一篇也没有写出、写出失败、元素读不出（元素库损坏或溢出文件缺失）、\n"
    "或 Ctrl-C。\n"
    "写出失败或元素读不出时停止生成：报告真正写出的篇数和原因。\n"
    "跳过重复标题时，若连续多次生成的标题都已存在，就停止生成并说明原因。\n"
    "--stop-on-exhaustion 时某个元素调完就停止生成：这是所要的正常结束，\n"
    "标准错误说明是哪个元素调完的。\n"
    "Ctrl-C 如同“停止”：丢弃正在生成的文章，报告已写出的篇数。\n"
    "标准错误是终端时显示进度（已写出 / 总数）。\n";

const char* kPreviewHelp =
    "用法：proseloom-cli [--home DIR] preview [generate 的选项] [--json]\n"
    "生成一篇文章但不写文件：输出标题、一行“----”和正文；\n"
    "--json 时输出一个含 \"title\" 和 \"article\" 的 JSON 对象。\n"
    "元素读不出（元素库损坏或溢出文件缺失）、--stop-on-exhaustion 时元素调完、\n"
    "或 Ctrl-C 时不输出文章，退出码为 1。\n";

// from_chars accepts no sign and no leading space for an unsigned type, so "-1", " 5" and "12abc"
// all fail. The end check rejects trailing text, and a value too large for 64 bits fails with an
// out-of-range error.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return seed;
}

std::string Check(const ParsedArgs& args) {
    if (!args.positionals.empty()) return "多余的参数：" + args.positionals[0];
    // The seed and manifest values are checked here so that bad values fail as usage errors before
    // any data is loaded.
    if (auto seed = args.Value("seed"); seed && !ParseSeed(*seed))
        return "--seed 需要一个非负整数：" + *seed;
    if (auto manifest = args.Value("manifest"); manifest && manifest->empty())
        return "--manifest 需要一个文件路径";
    RunChoices scratch;
    return ApplyChoiceFlags(args, scratch);
}

RandomGenerator MakeRandom(const ParsedArgs& args) {
    // Dereferencing ParseSeed relies on Check having already rejected a seed that does not parse.
    // Without --seed the generator is default-constructed.
    if (auto seed = args.Value("seed")) return RandomGenerator(*ParseSeed(*seed));
    return RandomGenerator();
}

// What the run has to tell on stderr: one line per unknown name, one per bound that was hit.
void PrintNotices(CliStreams& io, const std::vector<RunNotice>& notices) {
    for (const std::string& line : NoticeLines(notices)) io.err << line << "\n";
}

// The refusals worded for the window, with the flag that sets what they ask for.
std::string WithFlagHint(const std::string& warning) {
    const struct {
        const char* start;
        const char* hint;
    } hints[] = {
        {"请先打勾至少一个元素库", "（用 --elements 指定元素库）"},
        {"请先选定一个当前模板或模板库", "（用 --template 指定模板库或模板）"},
        {"模板库下没有模板", "（用 template add 添加模板，或用 --template 选择别的模板库）"},
        {"当前设置了生成到递变站群",
         "（用 --out 指定含 * 的递变路径，或用 --mode 选择别的生成方式）"},
        {"累加文件路径无法写出", "（用 --out 指定累加文件）"},
    };
    for (const auto& h : hints) {
        // rfind starting at position 0 can only match at the start, so this is a prefix test. The
        // first matching prefix adds its hint on a new line, and a warning that matches no prefix
        // is returned unchanged.
        if (warning.rfind(h.start, 0) == 0) return warning + "\n" + h.hint;
    }
    return warning;
}

// Progress as "written / total" on a terminal, at most ten times a second. perIteration is the
// number of articles one iteration writes (the sub-folders of a multi-folder run).
RunCallbacks CliCallbacks(CliStreams& io, bool showProgress, int perIteration = 1) {
    RunCallbacks callbacks;
    // The stop check is installed even when progress is off, so Ctrl-C still ends a run whose
    // stderr is not a terminal.
    callbacks.stopRequested = [] { return InterruptRequested(); };
    if (!showProgress) return callbacks;
    // The time of the last print lives in a shared_ptr because the lambda is copied into the
    // callbacks. The copies must all see one shared value.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    callbacks.progress = [&io, last, perIteration](int written, int iteration, int count) {
        auto now = std::chrono::steady_clock::now();
        // Updates that come within 100 ms of the last print are dropped, except once iteration
        // reaches count, so the final total is always printed. Returning true never asks the run
        // to stop.
        if (iteration < count && now - *last < std::chrono::milliseconds(100)) return true;
        *last = now;
        // The total is count times the articles per iteration, widened to long long first. For
        // example, a count of 2,000,000,000 with 3 folders gives 6,000,000,000 without overflowing
        // int.
        io.err << "\r" << written << " / " << static_cast<long long>(count) * perIteration
               << std::flush;
        return true;
    };
    return callbacks;
}

// Why the save folder of a folder run could not be made, or empty. Checked before the run so a
// run into an impossible place is refused instead of silently writing nothing.
std::string OutputFolderProblem(const OutputSettings& output) {
    if (output.mode != OutputMode::ToFolder || output.path.empty()) return {};
    std::error_code ec;
    fs::path existing = fs::path(output.path);
    fs::path missing;
    // Walks up from the requested path until it finds an ancestor that exists. For out/a/b where
    // only out exists, the loop ends with existing as out and missing as out/a, the topmost
    // missing folder.
    while (!existing.empty() && !fs::exists(existing, ec)) {
        missing = existing;
        existing = existing.parent_path();
    }
    // A relative path with no existing ancestor is checked against the current directory.
    if (existing.empty()) existing = ".";
    bool usable = fs::is_directory(existing, ec) && ::access(existing.c_str(), W_OK | X_OK) == 0;
    // Permission bits say little to a privileged user or on special file systems: make the
    // first missing folder for real, and take it away again so a refused run leaves nothing.
    if (usable && !missing.empty()) {
        usable = fs::create_directory(missing, ec);
        if (usable) fs::remove(missing, ec);
    }
    return usable ? std::string() : "无法创建输出目录：" + output.path;
}

// Loads the data and choices both commands start from (the flags were checked before).
Status Prepare(Workspace& data, const ParsedArgs& args, RunChoices& choices,
               SelectionData& selection) {
    // Each step stops at the first failure and returns its message. The selection is built only
    // after the choices are complete.
    choices = ReadSavedChoices(data.Settings());
    if (std::string usage = ApplyChoiceFlags(args, choices); !usage.empty())
        return Status::Failure(usage);
    if (Status read = ReadWordListFlags(args, choices); !read) return read;
    return BuildSelection(data, args, selection);
}

// The originality report over the folder the run wrote into (its numbered sub-folders too).
int ReportOnBatch(const OutputSettings& output, CliStreams& io) {
    if (output.mode != OutputMode::ToFolder)
        return Fail(io, kExitRefused, "--report 只用于每篇一个文件的 folder 方式");
    SimilarityOptions options;
    // The report covers only files with the run's extension. It descends into sub-folders when the
    // run spread articles over two or more folders.
    options.filter = "*." + output.extension;
    options.recursive = output.folderCount >= 2;
    io.out << "原创度报告：\n";
    return PrintSimilarityReport(output.path, options, io);
}

int RunGenerate(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    RunChoices choices;
    SelectionData selection;
    if (Status prepared = Prepare(data, args, choices, selection); !prepared)
        return Fail(io, kExitRefused, prepared.Message());
    if (std::string problem = OutputFolderProblem(choices.settings.output); !problem.empty())
        return Fail(io, kExitRefused, problem);
    // This is set after Prepare, so it replaces whatever the saved settings held for this field.
    choices.settings.output.protectedFolder = FolderOf(TemplateStoreFolder(data.Folder()));
    RandomGenerator random = MakeRandom(args);
    // Progress is shown only when stderr is a terminal. The per-iteration count lets the shown
    // total match the files actually written.
    RunCallbacks callbacks =
        CliCallbacks(io, io.errIsTerminal, ArticlesPerIteration(choices.settings.output));
    ManifestFile manifest;
    if (auto path = args.Value("manifest")) {
        // If the manifest cannot be opened, the run is refused before any article is generated.
        if (Status opened = manifest.Open(*path); !opened)
            return Fail(io, kExitRefused, opened.Message());
        // Runs on the writing thread; only it touches the manifest until the run returns.
        callbacks.articleWritten =
            [&manifest, &names = selection.selection.templateNames](const ArticleRecord& record) {
                manifest.Add(record, names);
            };
    }
    // No reset here: a Ctrl-C that came while the data loaded stops the run at its first check.
    GenerationResult result = GenerateArticles(choices.settings, selection.selection,
                                               choices.options, choices.count, random, callbacks);
    // The manifest is closed before the results are reported, so a write error at close time is
    // printed and also makes the exit code 1.
    const Status manifestWritten = manifest.Close();
    if (!manifestWritten) io.err << manifestWritten.Message() << "\n";
    // Progress lines begin with a carriage return, so a newline is needed before the other stderr
    // messages, but only when progress could have been shown.
    if (io.errIsTerminal && result.outcome == StartOutcome::Started) io.err << "\n";
    PrintNotices(io, result.notices);
    if (!result.warning.empty()) io.err << WithFlagHint(result.warning) << "\n";
    for (const std::string& line : ShortfallLines(result)) io.err << line << "\n";
    // Shown only when articles were skipped because their titles already existed, pointing to the
    // two other --duplicates modes.
    if (result.existingTitles > 0)
        io.err << "（可用 --duplicates rename 重命名，或 --duplicates overwrite 覆盖）\n";
    if (!result.finalMessage.empty()) io.out << result.finalMessage << "\n";
    if (result.written > 0) io.out << "保存位置：" << result.outputPath << "\n";
    // InterruptRequested is asked again here, so a Ctrl-C late in the run still gives exit code 1
    // even if some articles were written.
    const int code =
        result.Succeeded() && manifestWritten && !InterruptRequested() ? kExitDone : kExitRefused;
    // The report runs only after a fully successful run and only with --report. Its own exit code
    // then becomes the command's.
    if (code != kExitDone || !args.Switch("report").value_or(false)) return code;
    return ReportOnBatch(choices.settings.output, io);
}

int RunPreview(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    RunChoices choices;
    SelectionData selection;
    if (Status prepared = Prepare(data, args, choices, selection); !prepared)
        return Fail(io, kExitRefused, prepared.Message());
    RandomGenerator random = MakeRandom(args);
    // No reset: a Ctrl-C that came while the data loaded stops the preview too.
    PreviewResult result = PreviewArticle(choices.settings, selection.selection, choices.options,
                                          random, CliCallbacks(io, false));
    PrintNotices(io, result.notices);
    // A run that did not start gives its refusal with the flag hint. After that come the reason
    // from NoPreviewReason and then interruption, each ending the preview with code 1 before any
    // article is printed.
    if (result.outcome != StartOutcome::Started)
        return Fail(io, kExitRefused, WithFlagHint(result.warning));
    if (std::string reason = NoPreviewReason(result); !reason.empty())
        return Fail(io, kExitRefused, reason);
    if (result.stopped || InterruptRequested()) return Fail(io, kExitRefused, "已中断，未生成预览");
    if (args.Switch("json").value_or(false)) {
        io.out << "{\"title\":" << JsonString(result.title)
               << ",\"article\":" << JsonString(result.article) << "}\n";
    } else {
        io.out << result.title << "\n----\n" << result.article << "\n";
    }
    return kExitDone;
}

std::vector<OptionRule> PreviewOptionRules() {
    // Preview takes all the generation options plus --json.
    std::vector<OptionRule> rules = GenerationOptionRules();
    rules.push_back({"json", false});
    return rules;
}

std::vector<OptionRule> GenerateOptionRules() {
    std::vector<OptionRule> rules = GenerationOptionRules();
    // Generate adds --report as a switch and --manifest with the value flag set, which marks
    // options that take a value, as template and count do in the estimate rules.
    rules.push_back({"report", false});
    rules.push_back({"manifest", true});
    return rules;
}

}  // namespace

const CliCommand& GenerateCommand() {
    static const CliCommand command{"generate", kGenerateHelp, GenerateOptionRules(), &Check,
                                    &RunGenerate};
    return command;
}

const CliCommand& PreviewCommand() {
    static const CliCommand command{"preview", kPreviewHelp, PreviewOptionRules(), &Check,
                                    &RunPreview};
    return command;
}

}  // namespace proseloom
