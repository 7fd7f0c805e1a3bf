/*
 * Checks and runs the `library` tool actions: import, export, process, purge and import-older.
 * CheckLibraryTool checks the positional words and which flags fit each action. RunLibraryTool
 * then dispatches on words[0] and expects those checks to have passed. Import and Process turn the
 * flags into a TemplateProcessing plus hooks that draw random numbers and, only when wrapping is
 * asked for, wrap known element names. Long runs show progress when err is a terminal and stop
 * once Ctrl-C sets the interrupt flag. Every action ends in Finish, which prints the summary,
 * lists problems on err and picks the exit code.
 */
#include "cli/library_tools.h"

#include <ostream>

#include "cli/cli_names.h"
#include "cli/run_interrupt.h"
#include "core/engine/random.h"
#include "core/library/deleted_entries.h"
#include "core/library/library_export.h"
#include "core/library/library_import.h"
#include "core/library/older_data.h"
#include "core/records/initial_params.h"
#include "core/textio/shown_names.h"
#include "core/textio/text_utils.h"
#include "core/workspace/core_panel.h"

namespace proseloom {

namespace {

// The flags that change how imported template text is processed. CheckLibraryTool refuses them for
// purge, import-older and export, and for imports that are not templates in each mode.
const char* const kProcessingFlags[] = {"strip-html", "strip-first-html", "name-on-top",
                                        "wrap",       "prefix",           "suffix",
                                        "insert",     "between",          "marks"};

// An option counts as given when it carries a value or is a switch whose value is true; a switch
// read as false counts as not given.
bool Given(const ParsedArgs& args, const std::string& name) {
    return args.Value(name).has_value() || args.Switch(name).value_or(false);
}

// The first of names that is given, or empty.
std::string FirstGiven(const ParsedArgs& args, std::initializer_list<const char*> names) {
    // Names are tried in the order listed, so when both --match and --mode are given, the message
    // names --match.
    for (const char* name : names)
        if (Given(args, name)) return std::string("--") + name;
    return {};
}

bool AnyProcessingFlag(const ParsedArgs& args) {
    for (const char* name : kProcessingFlags)
        if (Given(args, name)) return true;
    return false;
}

// "2-4" into from and to.
bool ParseBetween(const std::string& text, int& from, int& to) {
    // Accepts exactly two non-empty digit runs around one "-". For example, "2-4" gives from 2 and
    // to 4, while "-4", "2-", "2-4-6" and "a-4" all fail.
    const auto parts = SplitText(text, "-");
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty()) return false;
    for (const std::string& part : parts)
        if (part.find_first_not_of("0123456789") != std::string::npos) return false;
    // from and to are written only after both parts passed the digit test, so a failed parse
    // leaves the caller's values as they were.
    from = ReadIntegerText(parts[0]);
    to = ReadIntegerText(parts[1]);
    return true;
}

// Returns the first usage error among the processing flags, or an empty string when they fit
// together.
std::string CheckProcessing(const ParsedArgs& args) {
    if (auto wrap = args.Value("wrap");
        wrap && *wrap != "first" && *wrap != "rest" && *wrap != "all")
        return "--wrap 只能是 first、rest 或 all";
    int from = 0;
    int to = 0;
    if (auto between = args.Value("between"); between && !ParseBetween(*between, from, to))
        return "--between 写成 起始-终止，例如 2-4";
    // ReadProcessing reads --between and --marks only inside its --insert branch, so without
    // --insert they would be silently dropped.
    if ((Given(args, "between") || Given(args, "marks")) && !Given(args, "insert"))
        return "--between 和 --marks 要和 --insert 一起用";
    return {};
}

// Turns the flags into options without checking them; flags that are not given leave the
// TemplateProcessing defaults in place.
TemplateProcessing ReadProcessing(const ParsedArgs& args) {
    TemplateProcessing options;
    options.stripAllHtml = args.Switch("strip-html").value_or(false);
    options.stripFirstHtml = args.Switch("strip-first-html").value_or(false);
    options.nameOnTop = args.Switch("name-on-top").value_or(false);
    if (auto wrap = args.Value("wrap")) {
        // Any value other than first or rest maps to All, so this relies on CheckProcessing having
        // limited --wrap to the three words.
        options.wrap = *wrap == "first"  ? WrapWhere::FirstLine
                       : *wrap == "rest" ? WrapWhere::Rest
                                         : WrapWhere::All;
    }
    // Giving only one of --prefix or --suffix still turns both on, with the other left empty. For
    // example, --prefix ">" gives prefix ">" and suffix "".
    if (Given(args, "prefix") || Given(args, "suffix")) {
        options.addPrefixSuffix = true;
        options.prefix = args.Value("prefix").value_or("");
        options.suffix = args.Value("suffix").value_or("");
    }
    if (auto insert = args.Value("insert")) {
        options.insertMarker = true;
        options.marker = *insert;
        if (auto between = args.Value("between"))
            ParseBetween(*between, options.markFrom, options.markTo);
        if (auto marks = args.Value("marks")) options.marks = *marks;
    }
    return options;
}

// The hooks the processing needs; the names are read only when wrapping is asked for.
Result<ProcessingHooks> MakeHooks(Workspace& data, const ParsedArgs& args,
                                  const TemplateProcessing& options) {
    ProcessingHooks hooks;
    // Random picks come from RandomInt over low..high, narrowed to int.
    hooks.pick = [](int low, int high) { return static_cast<int>(RandomInt(low, high)); };
    // Without wrapping, hooks.wrap stays empty and the element libraries are never read. So an
    // empty or unknown element selection fails only runs that wrap.
    if (options.wrap == WrapWhere::None) return hooks;
    Result<WrapNames> names = ChosenElementNames(data, args);
    if (!names) return names.GetStatus();
    // The prepared names are moved into the lambda, so the hook owns them and stays valid after
    // this function returns.
    hooks.wrap = [prepared = std::move(*names)](std::string_view text) {
        return WrapKnownNames(text, prepared);
    };
    return hooks;
}

std::function<bool()> StopOnInterrupt() {
    return [] { return InterruptRequested(); };
}

// Prints progress "n/total" on a terminal.
std::function<void(int, int)> Progress(CliStreams& io) {
    // When err is not a terminal, the empty function means no progress is shown at all.
    if (!io.errIsTerminal) return {};
    return [&io](int done, int total) {
        // Progress is redrawn on one line with "\r" every 100 items and at the end. For example, a
        // total of 250 shows 100/250, 200/250, 250/250 and then a line break.
        if (done == total || done % 100 == 0) io.err << "\r" << done << "/" << total << std::flush;
        if (done == total) io.err << "\n";
    };
}

// Skips and failures on err; exit 0 only when nothing was left out.
int Finish(CliStreams& io, const std::string& done, const std::vector<std::string>& problems,
           bool stopped) {
    io.out << done << "\n";
    for (const std::string& problem : problems) io.err << problem << "\n";
    if (stopped) io.err << "已中断\n";
    // The summary on out is printed even when problems follow. Any problem or an interruption
    // turns the exit code into kExitRefused.
    return problems.empty() && !stopped ? kExitDone : kExitRefused;
}

int Import(Workspace& data, LibraryKind kind, const ParsedArgs& args, CliStreams& io) {
    const auto& words = args.positionals;
    ImportOptions options;
    options.kind = kind;
    // The defaults are filter "*.txt", mode each and on-clash skip. Unknown mode or clash words
    // fall back to those defaults, and CheckLibraryTool refuses them earlier.
    options.filter = args.Value("match").value_or("*.txt");
    const std::string mode = args.Value("mode").value_or("each");
    options.mode = mode == "join"    ? ImportMode::Join
                   : mode == "paths" ? ImportMode::Paths
                                     : ImportMode::Each;
    options.processing = ReadProcessing(args);
    // Imported entries start from the initial parameters of a text element.
    options.elementParams = InitialElementParams(ElementType::Text);
    Result<ProcessingHooks> hooks = MakeHooks(data, args, options.processing);
    if (!hooks) return Fail(io, kExitRefused, hooks.Message());
    options.hooks = std::move(*hooks);
    const std::string clash = args.Value("on-clash").value_or("skip");
    options.onClash = clash == "replace"  ? ImportClash::Replace
                      : clash == "rename" ? ImportClash::Rename
                                          : ImportClash::Skip;
    // The target library words[2] must already exist; otherwise nothing is imported.
    if (Status selected = data.SelectExisting(kind, words[2]); !selected)
        return Fail(io, kExitRefused, selected.Message());
    auto report = ImportFolder(data.Store(kind), words[2], words[3], options, Progress(io),
                               StopOnInterrupt());
    if (!report) return Fail(io, kExitRefused, report.Message());
    std::vector<std::string> problems;
    for (const SkippedFile& skipped : report->skipped)
        problems.push_back(EscapedName(skipped.path) + "：" + skipped.reason);
    // Notes are only shown; they never change the exit code.
    for (const std::string& note : report->notes) io.err << note << "\n";
    // Every clash is listed; files it left out make the run incomplete.
    if (report->clashesSkipped > 0)
        problems.insert(problems.end(), report->clashes.begin(), report->clashes.end());
    else
        for (const std::string& line : report->clashes) io.err << line << "\n";
    // An interrupted import is added as a problem, so Finish is given stopped=false to avoid
    // reporting it twice.
    if (report->stopped) problems.push_back(ImportStoppedText(*report));
    return Finish(io, "导入了 " + std::to_string(report->imported) + " 个文件！", problems, false);
}

int Export(Workspace& data, LibraryKind kind, const ParsedArgs& args, CliStreams& io) {
    const auto& words = args.positionals;
    if (Status selected = data.SelectExisting(kind, words[2]); !selected)
        return Fail(io, kExitRefused, selected.Message());
    auto report = ExportLibrary(data.Store(kind), words[2], words[3],
                                ExportExtension(args.Value("ext").value_or("*.txt")), Progress(io),
                                StopOnInterrupt());
    if (!report) return Fail(io, kExitRefused, report.Message());
    // Files saved under a numbered name because their name was taken are reported but do not fail
    // the run.
    for (const std::string& numbered : report->numbered)
        io.err << "文件名已被占用，加了编号：" << numbered << "\n";
    // Unlike Import, the stop flag goes straight to Finish, which prints "已中断" and refuses.
    return Finish(io, "导出了 " + std::to_string(report->written) + " 个文件！", report->failures,
                  report->stopped);
}

int Process(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    const bool all = args.Switch("all").value_or(false);
    LibraryStore& store = data.Store(LibraryKind::Template);
    std::vector<std::string> libraries;
    if (all) {
        // With --all, every template library is processed in the store's saved order. Otherwise
        // the one named library must exist.
        libraries = store.GetOrder();
    } else {
        const std::string& library = args.positionals[2];
        if (Status selected = data.SelectExisting(LibraryKind::Template, library); !selected)
            return Fail(io, kExitRefused, selected.Message());
        libraries.push_back(library);
    }
    const TemplateProcessing options = StoredTemplateProcessing(ReadProcessing(args));
    // When nothing would change stored templates, the run is refused instead of rewriting every
    // template to no effect.
    if (options.wrap == WrapWhere::None && !options.addPrefixSuffix && !options.insertMarker)
        return Fail(io, kExitRefused, std::string(kNoStoredProcessingText));
    // Without --yes, the question is printed as the failure and no template is touched.
    if (!args.Switch("yes").value_or(false))
        return Fail(io, kExitRefused, StoredProcessingQuestion(all) + "（确定请加 --yes）");
    // The hooks are built only after confirmation, so element names are read only for a confirmed
    // run.
    Result<ProcessingHooks> hooks = MakeHooks(data, args, options);
    if (!hooks) return Fail(io, kExitRefused, hooks.Message());
    auto report = ProcessStoredTemplates(store, libraries, options, *hooks, StopOnInterrupt());
    if (!report) return Fail(io, kExitRefused, report.Message());
    return Finish(io,
                  "已套模板库 " + std::to_string(report->libraries) + " 个（改动 " +
                      std::to_string(report->changed) + " 个模板）",
                  report->failures, false);
}

// Purges the template store, then the element store; failures in the first do not keep the second
// from being purged. Removed counts are summed across both stores.
int Purge(Workspace& data, CliStreams& io) {
    int total = 0;
    std::vector<std::string> failures;
    for (LibraryKind kind : {LibraryKind::Template, LibraryKind::Element}) {
        PurgeReport report = PurgeDeletedRecords(data.Store(kind));
        total += report.removed;
        failures.insert(failures.end(), report.failures.begin(), report.failures.end());
    }
    return Finish(io, "清除了 " + std::to_string(total) + " 条已删除的记录", failures, false);
}

int ImportOlder(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    // positionals[1] is the older data to read, and its records go into both stores.
    auto report = ImportOlderData(args.positionals[1], data.Store(LibraryKind::Template),
                                  data.Store(LibraryKind::Element));
    if (!report) return Fail(io, kExitRefused, report.Message());
    std::vector<std::string> problems = report->failures;
    // The library order of both kinds is saved even when records failed. A failed save becomes a
    // problem and does not end the loop.
    for (LibraryKind kind : {LibraryKind::Template, LibraryKind::Element}) {
        if (Status saved = data.SaveOrder(kind); !saved)
            problems.push_back("无法保存库的顺序（" + std::string(OrderKey(kind)) + "）：" +
                               saved.Message());
    }
    // Each imported library is listed as kind, tab and name, followed by the total record count.
    for (const std::string& library : report->templateLibraries)
        io.out << "模板库\t" << library << "\n";
    for (const std::string& library : report->elementLibraries)
        io.out << "元素库\t" << library << "\n";
    io.out << "导入了 " << report->records << " 条记录\n";
    return Finish(io, "导入《墨枢工坊》的数据库完成，请重新启动软件！", problems, false);
}

}  // namespace

std::vector<OptionRule> ProcessingOptionRules() {
    // Entries marked true are the options this file reads with Value; the rest are switches read
    // with Switch.
    return {{"match", true},  {"mode", true},    {"strip-html"},     {"strip-first-html"},
            {"name-on-top"},  {"wrap", true},    {"prefix", true},   {"suffix", true},
            {"insert", true}, {"between", true}, {"marks", true},    {"ext", true},
            {"all"},          {"yes"},           {"elements", true}, {"on-clash", true}};
}

// --home alone does not count; any other valued option or any switch does.
bool HasCommandOptions(const ParsedArgs& args) {
    for (const auto& [name, value] : args.values)
        if (name != "home") return true;
    return !args.switches.empty();
}

bool IsLibraryToolAction(const std::string& action) {
    return action == "import" || action == "export" || action == "process" || action == "purge" ||
           action == "import-older";
}

std::string CheckLibraryTool(const ParsedArgs& args) {
    const auto& words = args.positionals;
    const std::string& action = words[0];
    const bool processing = AnyProcessingFlag(args);
    // purge takes only the action word, and import-older takes the action and one path. Both
    // refuse every option in ProcessingOptionRules.
    if (action == "purge" || action == "import-older") {
        const std::size_t wanted = action == "purge" ? 1 : 2;
        if (words.size() != wanted) return "library " + action + " 的参数个数不对";
        if (processing || Given(args, "match") || Given(args, "mode") || Given(args, "ext") ||
            Given(args, "all") || Given(args, "yes") || Given(args, "elements") ||
            Given(args, "on-clash"))
            return "library " + action + " 不接受选项";
        return {};
    }
    // Every other action needs words[1] to be template or element.
    if (words.size() < 2 || !ParseKind(words[1])) return "需要 template 或 element";
    const LibraryKind kind = *ParseKind(words[1]);
    if (action == "process") {
        if (kind != LibraryKind::Template) return "只能处理模板库";
        const bool all = args.Switch("all").value_or(false);
        // process with --all takes two words (process template); without --all it takes three, the
        // last being the library name.
        if (words.size() != (all ? 2u : 3u))
            return "library process template 需要 --all 或一个库名";
        if (std::string other = FirstGiven(args, {"match", "mode", "ext", "on-clash"});
            !other.empty())
            return other + " 不用于 process";
        // These flags act only while importing text, so process refuses them instead of ignoring
        // them.
        if (std::string other = FirstGiven(args, {"strip-html", "strip-first-html", "name-on-top"});
            !other.empty())
            return other + " 只用于导入，不改动已存的模板";
        return CheckProcessing(args);
    }
    // import and export take four words: action, kind, library and path.
    if (words.size() != 4) return "library " + action + " 的参数个数不对";
    if (Given(args, "all") || Given(args, "yes")) return "--all 和 --yes 只用于 process";
    // --all and --yes are already refused above, so export accepts only --ext among the tool
    // options.
    if (action == "export") {
        if (processing || Given(args, "match") || Given(args, "mode") || Given(args, "elements") ||
            Given(args, "on-clash"))
            return "library export 只接受 --ext";
        return {};
    }
    if (Given(args, "ext")) return "--ext 只用于 export";
    const std::string mode = args.Value("mode").value_or("each");
    if (mode != "each" && mode != "join" && mode != "paths")
        return "--mode 只能是 each、join 或 paths";
    if (auto clash = args.Value("on-clash");
        clash && *clash != "skip" && *clash != "replace" && *clash != "rename")
        return "--on-clash 只能是 skip、replace 或 rename";
    // For example, `--mode join --wrap all` or any processing flag on an element import is
    // refused.
    if (processing && (kind != LibraryKind::Template || mode != "each"))
        return "处理选项只用于逐个导入（--mode each）的模板";
    return CheckProcessing(args);
}

// Expects arguments that passed CheckLibraryTool: it dereferences ParseKind, and any remaining
// action falls through to Export.
int RunLibraryTool(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    const auto& words = args.positionals;
    if (words[0] == "purge") return Purge(data, io);
    if (words[0] == "import-older") return ImportOlder(data, args, io);
    if (words[0] == "process") return Process(data, args, io);
    const LibraryKind kind = *ParseKind(words[1]);
    if (words[0] == "import") return Import(data, kind, args, io);
    return Export(data, kind, args, io);
}

Result<WrapNames> ChosenElementNames(Workspace& data, const ParsedArgs& args) {
    LibraryTree tree = data.LoadTree(LibraryKind::Element);
    std::vector<int> checked = ReadSavedSelection(data.Settings()).checkedElements;
    // --elements replaces the saved checked libraries. Empty names are skipped, so "A,,B" acts as
    // "A,B". An unknown name fails, and a list with only empty names fails too.
    if (auto named = args.Value("elements")) {
        checked.clear();
        for (const std::string& library : SplitText(*named, ",")) {
            if (library.empty()) continue;
            const int item = LibraryItemIndex(tree, library);
            if (item < 0) return Status::Failure(MissingLibraryText(LibraryKind::Element, library));
            checked.push_back(item);
        }
        if (checked.empty()) return Status::Failure("请先打勾至少一个元素库！");
    }
    WrapNames names = PrepareWrapNames(KnownElementNames(BuildElementIndex(tree, checked)));
    // Fails when the chosen libraries hold no element names, since wrapping would then change
    // nothing.
    if (names.names.empty()) return Status::Failure("打勾的元素库里没有元素名");
    return names;
}

}  // namespace proseloom
