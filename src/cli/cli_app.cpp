#include "cli/cli_app.h"

#include <ostream>

#include "cli/tree_state.h"
#include "core/settings/data_folder.h"

namespace proseloom {

namespace {

const char* kMainHelp =
    "用法：proseloom-cli [--home DIR] 命令 [选项]\n"
    "\n"
    "命令：\n"
    "  generate   按模板生成文章并写出（同“生成”按钮）\n"
    "  preview    生成一篇文章并显示标题和正文\n"
    "  demo       在元素库“元素库”中放入示例元素\n"
    "  library    list|create|rename|delete {template|element} ...\n"
    "  template   list|add|show|delete ...\n"
    "  element    list|add|show|delete ...\n"
    "\n"
    "--home DIR 选择数据目录（否则依次为 PROSELOOM_HOME、程序旁的“程序数据”、\n"
    "~/.local/share/ProseLoom）。每个命令都有 --help。\n"
    "退出码：0 完成，1 被拒绝或失败，2 用法错误。\n";

const std::vector<const CliCommand*>& Commands() {
    static const std::vector<const CliCommand*> commands = {
        &GenerateCommand(), &PreviewCommand(), &DemoCommand(),
        &LibraryCommand(), &TemplateCommand(), &ElementCommand()};
    return commands;
}

const CliCommand* FindCommand(const std::string& name) {
    for (const CliCommand* command : Commands())
        if (name == command->name) return command;
    return nullptr;
}

}  // namespace

int Fail(CliStreams& io, int code, const std::string& message) {
    io.err << message << "\n";
    return code;
}

int RunCli(const std::vector<std::string>& args, CliStreams& io) {
    std::string home;
    size_t at = 0;
    while (at < args.size() && args[at].rfind("-", 0) == 0) {
        const std::string& word = args[at];
        if (word == "--help" || word == "-h") {
            io.out << kMainHelp;
            return kExitDone;
        }
        if (word == "--home" && at + 1 < args.size() && !args[at + 1].empty()) {
            home = args[at + 1];
            at += 2;
        } else if (word.rfind("--home=", 0) == 0 && word.size() > 7) {
            home = word.substr(7);
            at += 1;
        } else {
            bool home = word == "--home" || word.rfind("--home=", 0) == 0;
            return Fail(io, kExitUsage, home ? "--home 缺少目录" : "未知选项：" + word);
        }
    }
    if (at >= args.size()) {
        io.err << kMainHelp;
        return kExitUsage;
    }
    const CliCommand* command = FindCommand(args[at]);
    if (!command) return Fail(io, kExitUsage, "未知命令：" + args[at]);
    std::vector<std::string> rest(args.begin() + static_cast<long>(at) + 1, args.end());
    ParsedArgs parsed = ParseArgs(rest, command->options);
    if (parsed.help) {
        io.out << command->help;
        return kExitDone;
    }
    if (parsed.error.empty() && command->check) parsed.error = command->check(parsed);
    if (!parsed.error.empty()) return Fail(io, kExitUsage, parsed.error);
    DataContext data;
    std::string error;
    if (!data.Open(ResolveDataFolder(home), error)) return Fail(io, kExitRefused, error);
    if (!command->changesTrees) return command->run(data, parsed, io);
    SavedTreeState treeState;
    treeState.Capture(data);
    int code = command->run(data, parsed, io);
    treeState.Restore(data);
    return code;
}

}  // namespace proseloom
