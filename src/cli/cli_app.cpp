/*
 * Runs the command-line program: RunCli takes the options before the command word, then hands the
 * remaining words to help, to a group that needs no data folder, or to a command from CliCommands.
 * For a command, CutWords parses the words with that command's rules plus --home, --help is
 * answered before any usage error, the command's check runs, and RunInFolder opens the resolved
 * data folder as a Workspace. Every path returns an exit code, and failure messages go to the
 * error stream through Fail.
 */
#include "cli/cli_app.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/command_table.h"
#include "cli/run_settings.h"
#include "cli/similar_command.h"
#include "cli/text_commands.h"
#include "cli/viewer_commands.h"
#include "cli/web_commands.h"
#include "core/settings/data_folder.h"
#include "core/workspace/tree_state.h"

namespace proseloom {

namespace {

namespace fs = std::filesystem;

const char* kMainHelp =
    "用法：proseloom-cli [--home DIR] 命令 [选项]\n"
    "      proseloom-cli help [命令]    proseloom-cli --version\n"
    "\n"
    "命令：\n"
    "  generate   按模板生成文章并写出（同“生成”按钮）\n"
    "  preview    生成一篇文章并显示标题和正文\n"
    "  demo       在元素库“元素库”中放入示例元素\n"
    "  estimate   估算能生成多少篇不同的文章、元素何时调完、预计重复篇数\n"
    "  usage      按 generate --manifest 的清单统计每个元素的调用\n"
    "  library    list|create|rename|delete|import|export {template|element} ...\n"
    "             process template ...，purge，import-older 目录\n"
    "  template   list|add|show|delete|deleted|restore ...\n"
    "  element    list|add|show|delete|deleted|restore|wrap ...\n"
    "  viewer     list|show|rename|delete ...（文件夹里的文章，不用数据目录）\n"
    "  tree       roots|children ...（目录树）\n"
    "  import     tracery|spintax 文件 --library 库名（导入别的生成器的语法）\n"
    "  similar    目录（找出相似的文章：原创度报告，不用数据目录）\n"
    "  text       文本工具 "
    "dedupe|shuffle|cross|merge|anchor|fill|random|seq|time（不需要数据目录）\n"
    "  web        网页工具 fetch|complete|find|titles（不需要数据目录）\n"
    "\n"
    "--home DIR 选择数据目录（也可写在命令之后；否则依次为 PROSELOOM_HOME、程序旁的\n"
    "“程序数据”、~/.local/share/ProseLoom）。每个命令都有 --help。\n"
    "list、show 和 preview 不会建立不存在的数据目录。\n"
    "退出码：0 完成，1 被拒绝或失败，2 用法错误。\n";

// Linear search of CliCommands by exact name; null when no command matches.
const CliCommand* FindCommand(const std::string& name) {
    for (const CliCommand* command : CliCommands())
        if (name == command->name) return command;
    return nullptr;
}

// Listing and showing must not leave a data folder behind where a mistyped --home pointed.
bool ReadsOnly(const CliCommand& command, const ParsedArgs& args) {
    std::string_view name = command.name;
    if (name == "preview" || name == "estimate" || name == "usage") return true;
    if (name != "library" && name != "template" && name != "element") return false;
    // For the library, template and element groups only the list, show and deleted subcommands
    // count as reading.
    return !args.positionals.empty() &&
           (args.positionals[0] == "list" || args.positionals[0] == "show" ||
            args.positionals[0] == "deleted");
}

// The defaults generate and preview start from, so --help answers "what would a run do".
void ShowDefaults(const std::string& home, CliStreams& io) {
    std::string folder = ResolveDataFolder(home);
    std::error_code ec;
    // A missing folder is reported from unopened settings instead of opening a Workspace on it.
    if (!fs::exists(folder, ec)) {
        SettingsFile nothingSaved;  // never opened: every key reads as the form's default
        io.out << "\n当前默认值（数据目录 " << folder << " 还不存在，取窗体初始值）：\n"
               << ChoicesAsFlags(ReadSavedChoices(nothingSaved));
        return;
    }
    Workspace data;
    if (const Status opened = data.Open(folder); !opened) {
        io.out << "\n当前默认值无法读取：" << opened.Message() << "\n";
        return;
    }
    io.out << "\n当前默认值（" << SettingsFilePath(folder) << "）：\n"
           << ChoicesAsFlags(ReadSavedChoices(data.Settings())) << SavedSelectionAsFlags(data);
}

// Only generate and preview add the defaults after the command's help text.
void ShowHelp(const CliCommand& command, const std::string& home, CliStreams& io) {
    io.out << command.help;
    std::string_view name = command.name;
    if (name == "generate" || name == "preview") ShowDefaults(home, io);
}

// Cuts the words after the command, with --home allowed among them (it then wins). Empty when
// the words are fine, else the usage error.
std::string CutWords(const std::vector<std::string>& words, std::vector<OptionRule> rules,
                     ParsedArgs& parsed, std::string& home) {
    // rules is a copy, so adding home leaves the command's own table unchanged.
    rules.push_back({"home", true});
    parsed = ParseArgs(words, rules);
    if (auto later = parsed.Value("home")) {
        // An empty --home value here is a usage error; otherwise this later one replaces any
        // --home given before the command.
        if (later->empty()) return kHomeMissing;
        home = *later;
    }
    return parsed.error;
}

// "help" alone or "help COMMAND".
// Command groups that need no data folder: each parses its own words and answers --help.
using GroupRunner = int (*)(const std::vector<std::string>&, const std::string&, CliStreams&);
GroupRunner FindFolderlessGroup(const std::string& name) {
    // Capture-free lambdas convert to GroupRunner; they adapt text, which takes no home, and web,
    // which takes home last.
    static const std::pair<const char*, GroupRunner> groups[] = {
        {"viewer", RunViewerCommand},
        {"tree", RunTreeCommand},
        {"similar", RunSimilarCommand},
        {"text", [](const std::vector<std::string>& words, const std::string&,
                    CliStreams& io) { return RunTextCommand(words, io); }},
        {"web", [](const std::vector<std::string>& words, const std::string& home,
                   CliStreams& io) { return RunWebCommand(words, io, home); }},
    };
    for (const auto& [group, run] : groups)
        if (name == group) return run;
    return nullptr;
}

int RunHelp(const std::vector<std::string>& words, std::string home, CliStreams& io) {
    ParsedArgs parsed;
    if (std::string error = CutWords(words, {}, parsed, home); !error.empty())
        return Fail(io, kExitUsage, error);
    const auto& names = parsed.positionals;
    if (names.empty()) {
        io.out << kMainHelp;
        return kExitDone;
    }
    if (names.size() > 1) return Fail(io, kExitUsage, "help 只接受一个命令名");
    // help for a folderless group passes it a lone --help so the group prints its own help, along
    // with any --home given among the words.
    if (GroupRunner group = FindFolderlessGroup(names[0])) return group({"--help"}, home, io);
    const CliCommand* command = FindCommand(names[0]);
    if (!command) return Fail(io, kExitUsage, "未知命令：" + names[0]);
    ShowHelp(*command, home, io);
    return kExitDone;
}

int RunInFolder(const CliCommand& command, const ParsedArgs& args, const std::string& folder,
                CliStreams& io) {
    std::error_code ec;
    // A read-only command is refused while the folder is missing, before data.Open is reached.
    if (ReadsOnly(command, args) && !fs::exists(folder, ec))
        return Fail(io, kExitRefused,
                    "数据目录不存在：" + folder + "（demo、generate 或 library create 会建立它）");
    Workspace data;
    if (const Status opened = data.Open(folder); !opened) {
        const std::string& error = opened.Message();
        return Fail(io, kExitRefused, error.empty() ? "无法打开数据目录：" + folder : error);
    }
    // The desktop program may be running on the same folder with entries it can still restore:
    // only `library purge` removes marked records.
    for (LibraryKind kind : {LibraryKind::Template, LibraryKind::Element})
        data.Store(kind).SetPurgeOnClose(false);
    // Commands that change trees run between Capture and Restore, so the saved tree state is put
    // back whatever code the command returns.
    if (!command.changesTrees) return command.run(data, args, io);
    SavedTreeState treeState;
    treeState.Capture(data);
    int code = command.run(data, args, io);
    treeState.Restore(data);
    return code;
}

// The options before the command word; an exit code when they end the run.
std::optional<int> TakeLeadingOptions(const std::vector<std::string>& args, size_t& at,
                                      std::string& home, CliStreams& io) {
    // Stops at the first word not starting with a dash, which is the command word; help, version
    // and the command table end the run with kExitDone.
    while (at < args.size() && args[at].rfind("-", 0) == 0) {
        const std::string& word = args[at];
        if (word == "--help" || word == "-h") {
            io.out << kMainHelp;
            return kExitDone;
        }
        if (word == "--command-table") {  // internal: the shell completion is built from it
            WriteCommandTable(io.out);
            return kExitDone;
        }
        if (word == "--version") {
            io.out << "proseloom-cli " << PROSELOOM_VERSION << "\n";
            return kExitDone;
        }
        // ReadHomeArgument sorts the word as --home with a folder, --home without one, or
        // something else.
        switch (ReadHomeArgument(args, at, home)) {
            case HomeArgument::Folder:
                break;
            case HomeArgument::Missing:
                return Fail(io, kExitUsage, kHomeMissing);
            case HomeArgument::Other:
                return Fail(io, kExitUsage, "未知选项：" + word);
        }
    }
    return std::nullopt;
}

}  // namespace

const std::vector<const CliCommand*>& CliCommands() {
    // Built once on first call; this order is the order FindCommand searches.
    static const std::vector<const CliCommand*> commands = {
        &GenerateCommand(), &PreviewCommand(),  &DemoCommand(),
        &LibraryCommand(),  &TemplateCommand(), &ElementCommand(),
        &ImportCommand(),   &EstimateCommand(), &UsageCommand()};
    return commands;
}

// Writes the message and a newline to the error stream and hands back the code, so callers can
// return Fail directly.
int Fail(CliStreams& io, int code, const std::string& message) {
    io.err << message << "\n";
    return code;
}

int RunCli(const std::vector<std::string>& args, CliStreams& io) {
    std::string home;
    size_t at = 0;
    if (const std::optional<int> code = TakeLeadingOptions(args, at, home, io)) return *code;
    // No command word after the options prints the main help to the error stream with a usage exit
    // code.
    if (at >= args.size()) {
        io.err << kMainHelp;
        return kExitUsage;
    }
    // rest holds only the words after the command word.
    std::vector<std::string> rest(args.begin() + static_cast<long>(at) + 1, args.end());
    if (args[at] == "help") return RunHelp(rest, home, io);
    if (GroupRunner group = FindFolderlessGroup(args[at])) return group(rest, home, io);
    const CliCommand* command = FindCommand(args[at]);
    if (!command) return Fail(io, kExitUsage, "未知命令：" + args[at]);
    ParsedArgs parsed;
    std::string error = CutWords(rest, command->options, parsed, home);
    // --help is answered before the usage error from parsing and before the command's check.
    if (parsed.help) {
        ShowHelp(*command, home, io);
        return kExitDone;
    }
    if (error.empty() && command->check) error = command->check(parsed);
    if (!error.empty()) return Fail(io, kExitUsage, error);
    // ResolveDataFolder picks the folder from home, which a --home after the command may have
    // replaced.
    return RunInFolder(*command, parsed, ResolveDataFolder(home), io);
}

}  // namespace proseloom
