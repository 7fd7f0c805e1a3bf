/*
 * Defines the "template" command as a static CliCommand with a check step and a run step. Check
 * validates the shape of the words and options. Run selects the named template library in the
 * Workspace and lists, adds, shows or marks a template deleted in its LibraryStore. Actions
 * accepted by IsDeletedAction go to shared helpers in both steps. Run indexes the positionals
 * without bounds checks, so it relies on Check having accepted them.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/cli_names.h"
#include "cli/entry_support.h"
#include "cli/library_tools.h"
#include "cli/run_interrupt.h"
#include "core/library/library_names.h"

namespace proseloom {

namespace {

const char* kHelp =
    "用法：\n"
    "  proseloom-cli template list 库名\n"
    "  proseloom-cli template add 库名 模板名 (--file PATH | --text TEXT)\n"
    "  proseloom-cli template show 库名 模板名\n"
    "  proseloom-cli template delete 库名 模板名\n"
    "  proseloom-cli template deleted [库名]           每行：模板名<Tab>所在库<Tab>长度\n"
    "  proseloom-cli template restore 库名 模板名 [--rename]\n"
    "\n"
    "--file 的编码自动识别。show 输出模板内容。\n"
    "delete 只做删除标记；deleted 列出标记为已删除的模板，restore 恢复其中最后删除的同名模板。\n"
    "库中已有同名的模板时 restore 不恢复（退出码 1）；加 --rename 则改名恢复为“名称 (恢复)”，\n"
    "此名也已有时依次加 1、2…。\n"
    "标记的记录在 library purge 或桌面程序退出时才被清除。\n";

std::string Check(const ParsedArgs& args) {
    const auto& words = args.positionals;
    if (words.empty()) return "缺少动作：list、add、show 或 delete";
    const std::string& action = words[0];
    // These actions are checked by their own rules before the --rename test below, which keeps
    // --rename legal for them.
    if (IsDeletedAction(action)) return CheckDeletedAction(args);
    if (args.Switch("rename")) return "--rename 只用于 restore";
    // list takes only the library name, and the others also take a template name. For example,
    // "show lib greeting" gives the words {show, lib, greeting}, a size of 3.
    size_t wanted = action == "list" ? 2 : 3;
    if (action != "list" && action != "add" && action != "show" && action != "delete")
        return "未知动作：" + action;
    if (words.size() != wanted) return "template " + action + " 的参数个数不对";
    // For add, the new name must pass EntryNameProblem, and exactly the text source rules of
    // CheckTextSource must hold.
    if (action == "add") {
        if (std::string problem = EntryNameProblem(words[2], false); !problem.empty())
            return problem;
        return CheckTextSource(args, true);
    }
    // Only add reads text, so a source given with list, show or delete is refused.
    if (args.Value("file") || args.Value("text")) return "--file 和 --text 只用于 add";
    return {};
}

int Add(LibraryStore& store, const std::string& name, const ParsedArgs& args, CliStreams& io) {
    // The duplicate name is tested before the text is read, so a refused add never opens --file.
    if (FindEntry(store, name)) return Fail(io, kExitRefused, "模板已存在：" + name);
    auto text = EntryText(args);
    if (!text) return Fail(io, kExitRefused, text.Message());
    // This is tested after the possibly long read and before the write, so a Ctrl-C during reading
    // leaves the store unchanged.
    if (InterruptRequested())
        return Fail(io, kExitRefused, InterruptedAddText(LibraryKind::Template, name));
    if (!store.AddTemplateRecord(TemplateRecord{name, *text}))
        return Fail(io, kExitRefused, "新建模板失败！" + store.LastErrorText());
    return kExitDone;
}

int Show(LibraryStore& store, const std::string& name, CliStreams& io) {
    auto number = FindEntry(store, name);
    if (!number) return Fail(io, kExitRefused, "找不到模板：" + name);
    auto record = store.ReadTemplateRecord(*number);
    if (!record) return Fail(io, kExitRefused, store.LastErrorText());
    io.out << record->content << "\n";
    return kExitDone;
}

int Run(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    const auto& words = args.positionals;
    if (IsDeletedAction(words[0])) return RunDeletedAction(data, LibraryKind::Template, args, io);
    // words[1] is the library name. Store() is used only after the library has been selected.
    if (Status selected = data.SelectExisting(LibraryKind::Template, words[1]); !selected)
        return Fail(io, kExitRefused, selected.Message());
    LibraryStore& store = data.Store(LibraryKind::Template);
    if (words[0] == "list") return ListEntries(store, false, io);
    if (words[0] == "add") return Add(store, words[2], args, io);
    if (words[0] == "show") return Show(store, words[2], io);
    // Check let through only list, add, show and delete, so anything reaching here is delete.
    return DeleteEntry(store, LibraryKind::Template, words[2], io);
}

}  // namespace

const CliCommand& TemplateCommand() {
    static const CliCommand command{
        .name = "template",
        .help = kHelp,
        .options = {{"file", true}, {"text", true}, {"rename"}},
        .check = &Check,
        .run = &Run,
        .changesTrees = true,
        .actions = {"list", "add", "show", "delete", "deleted", "restore"}};
    return command;
}

}  // namespace proseloom
