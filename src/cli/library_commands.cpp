/*
 * Implements the library command. List, create, rename and delete are handled here, while import,
 * export, process, purge and import-older are passed on to the library tools in both Check and
 * Run. Check validates the action, the kind and the argument count, then checks each name. A name
 * being created, or the target of a rename, must pass NewLibraryNameProblem; names of existing
 * libraries only need LibraryPathProblem. Each changing action ends by saving the display order,
 * and a failed save is reported even though the change itself was made.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/cli_names.h"
#include "cli/library_tools.h"
#include "core/library/library_names.h"

namespace proseloom {

namespace {

const char* kHelp =
    "用法：\n"
    "  proseloom-cli library list {template|element}\n"
    "  proseloom-cli library create {template|element} 名称\n"
    "  proseloom-cli library rename {template|element} 旧名称 新名称\n"
    "  proseloom-cli library delete {template|element} 名称\n"
    "  proseloom-cli library import {template|element} 库名 目录 [--match '*.txt|*.htm']\n"
    "                [--mode each|join|paths] [--strip-html|--strip-first-html] [--name-on-top]\n"
    "                [--wrap first|rest|all [--elements 库,...]] [--prefix 文本 --suffix 文本]\n"
    "                [--insert 文本 [--between 2-4] [--marks '<br>|</p>']]\n"
    "                [--on-clash skip|replace|rename]\n"
    "  proseloom-cli library export {template|element} 库名 目录 [--ext .txt]\n"
    "  proseloom-cli library process template (--all|库名) [--wrap ...] [--prefix ... --suffix "
    "...]\n"
    "                [--insert ...] --yes\n"
    "  proseloom-cli library purge\n"
    "  proseloom-cli library import-older 旧程序目录\n"
    "\n"
    "import：each 每个文件一条（名称为去掉扩展名和空白的文件名），join 全部内容合成一条，\n"
    "paths 把文件路径列表作为一个元素（路径列表）。处理选项只用于逐个导入的模板。读不了的、\n"
    "非文本的文件和管道等被跳过并列出，退出码为 1。库中已有同名的条目（或同一目录的两个文件\n"
    "得出同一名称）时按 --on-clash 处理：skip 跳过该文件（默认，列出，退出码 1）；replace 把旧的\n"
    "移入已删除列表（可用 restore 恢复）再导入；rename 导入为“名称1”“名称2”…。每个同名都列出。\n"
    "export：每条一个文件，GB18030 编码，文件名由名称而来；扩展名取 --ext 的第一个模式。\n"
    "名称得出同一文件名的条目（如 a?b 和 a？b）依次加编号（a？b1.txt），并列出。\n"
    "process：只做套元素名、首行前后缀和定位插入三种处理，改动已存的模板，须加 --yes 确认。\n"
    "purge：彻底清除两个区里标记为已删除的记录（之后不能再恢复）。其他命令不清除。\n"
    "import-older：只读地读取《墨枢工坊》的 程序数据/模板库 和 程序数据/元素库，转换后放入\n"
    "新建的库（重名时加 1、2…）。\n"
    "\n"
    "list 按显示顺序每行列出一个库名。新建的库排在最后；删除的库移入数据目录的回收站。\n"
    "库名最长 243 字节，不能含有“/”、换行等控制字符或“┊*┊”，也不能以库文件自己用的后缀\n"
    "（.EDB、.EDT、-journal、-wal、-"
    "shm，不分大小写）结尾。另一个程序正在写入的库，以及正在导入、导出或恢复的库，\n"
    "不能改名或删除。库名处留有上述日志文件（-journal、-wal、-shm）时，不能新建或改成该名。\n";

// Counts all positionals, including the action and the kind: rename template a b is four words. A
// result of 0 marks an action not handled here.
size_t WordsOf(const std::string& action) {
    if (action == "list") return 2;
    if (action == "create" || action == "delete") return 3;
    if (action == "rename") return 4;
    return 0;
}

std::string Check(const ParsedArgs& args) {
    const auto& words = args.positionals;
    if (words.empty()) return "缺少动作：list、create、rename 或 delete";
    if (IsLibraryToolAction(words[0])) return CheckLibraryTool(args);
    // Only the tool actions take options; the simple actions accept none.
    if (HasCommandOptions(args)) return "library " + words[0] + " 不接受选项";
    size_t wanted = WordsOf(words[0]);
    if (wanted == 0) return "未知动作：" + words[0];
    // The kind is checked before the count, so a wrong or missing kind gets its own message.
    if (words.size() < 2 || !ParseKind(words[1])) return "需要 template 或 element";
    if (words.size() != wanted) return "library " + words[0] + " 的参数个数不对";
    // Existing libraries are only addressed; names being given must suit files and settings.
    const bool naming = words[0] == "create" || words[0] == "rename";
    for (size_t i = 2; i < words.size(); ++i) {
        // Only the last word of create or rename is a new name. In rename element old new, old
        // gets the path check and new gets the stricter new-name check.
        const bool newName = naming && i + 1 == words.size();
        std::string problem =
            newName ? NewLibraryNameProblem(words[i]) : LibraryPathProblem(words[i]);
        if (!problem.empty()) return problem;
    }
    return {};
}

// The change is made; a display order that cannot be saved is still a failure to report.
int SaveOrder(Workspace& data, LibraryKind kind, CliStreams& io) {
    Status saved = data.SaveOrder(kind);
    if (saved) return kExitDone;
    return Fail(
        io, kExitRefused,
        "库已改动，但无法保存库的顺序（" + std::string(OrderKey(kind)) + "）：" + saved.Message());
}

int Create(Workspace& data, LibraryKind kind, const std::string& name, CliStreams& io) {
    LibraryStore& store = data.Store(kind);
    if (store.LibraryExists(name)) return Fail(io, kExitRefused, "库已存在：" + name);
    auto schema = kind == LibraryKind::Template ? kTemplateSchema : kElementSchema;
    if (!store.CreateLibrary(name, schema))
        return Fail(io, kExitRefused,
                    "新建" + std::string(KindWord(kind)) + "库失败！" + store.LastErrorText());
    return SaveOrder(data, kind, io);
}

int Rename(Workspace& data, LibraryKind kind, const std::string& from, const std::string& to,
           CliStreams& io) {
    LibraryStore& store = data.Store(kind);
    if (!store.LibraryExists(from)) return Fail(io, kExitRefused, MissingLibraryText(kind, from));
    if (store.LibraryExists(to)) return Fail(io, kExitRefused, "库已存在：" + to);
    if (!store.RenameLibrary(from, to))
        return Fail(io, kExitRefused,
                    "将 " + from + " 改成 " + to + " 失败！" + store.LastErrorText());
    // The workspace is told of the rename before the order is saved.
    data.NoteRename(kind, from, to);
    return SaveOrder(data, kind, io);
}

int Delete(Workspace& data, LibraryKind kind, const std::string& name, CliStreams& io) {
    LibraryStore& store = data.Store(kind);
    if (!store.LibraryExists(name)) return Fail(io, kExitRefused, MissingLibraryText(kind, name));
    if (!store.DeleteLibrary(name))
        return Fail(
            io, kExitRefused,
            "删除" + std::string(KindWord(kind)) + "库失败!" + name + store.LastErrorText());
    return SaveOrder(data, kind, io);
}

int Run(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    const auto& words = args.positionals;
    if (IsLibraryToolAction(words[0])) return RunLibraryTool(data, args, io);
    // Dereferencing the parsed kind relies on Check having accepted words[1].
    LibraryKind kind = *ParseKind(words[1]);
    if (words[0] == "list") {
        // Library names are printed in the store's display order, one per line.
        for (const std::string& name : data.Store(kind).GetOrder()) io.out << name << "\n";
        return kExitDone;
    }
    if (words[0] == "create") return Create(data, kind, words[2], io);
    if (words[0] == "rename") return Rename(data, kind, words[2], words[3], io);
    // Anything other than list, create or rename reaching this point is delete, since Check
    // rejected all other actions.
    return Delete(data, kind, words[2], io);
}

}  // namespace

const CliCommand& LibraryCommand() {
    static const CliCommand command{"library",
                                    kHelp,
                                    ProcessingOptionRules(),
                                    &Check,
                                    &Run,
                                    true,
                                    {"list", "create", "rename", "delete", "import", "export",
                                     "process", "purge", "import-older"}};
    return command;
}

}  // namespace proseloom
