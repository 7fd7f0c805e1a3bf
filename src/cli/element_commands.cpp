/*
 * Implements the element command. Its list, add, show and delete actions work on one named element
 * library; deleted, restore and wrap go to shared helpers. Check validates words and options
 * before the data folder opens, rejecting options that belong to other actions. Run then
 * dispatches on the first positional, relying on Check having fixed the word count. Add builds a
 * record from the parsed type, an optional parameter string and a text source; the help text
 * documents the parameter fields of each type and the output forms.
 */
#include <ostream>

#include "cli/cli_app.h"
#include "cli/cli_names.h"
#include "cli/entry_support.h"
#include "cli/library_tools.h"
#include "cli/run_interrupt.h"
#include "core/library/library_names.h"
#include "core/records/initial_params.h"

namespace proseloom {

namespace {

const char* kHelp =
    "用法：\n"
    "  proseloom-cli element list 库名                 每行：元素名<Tab>类型码\n"
    "  proseloom-cli element add 库名 元素名 --type {0-4|text|random|numbering|number|time}\n"
    "                [--params 参数串] (--file PATH | --text TEXT)\n"
    "  proseloom-cli element show 库名 元素名\n"
    "  proseloom-cli element delete 库名 元素名\n"
    "  proseloom-cli element deleted [库名]            每行：元素名<Tab>所在库<Tab>长度\n"
    "  proseloom-cli element restore 库名 元素名 [--rename]\n"
    "  proseloom-cli element wrap [--elements 库,...] (文件... | --dir 目录 [--match 模式])\n"
    "                [--in-place]\n"
    "\n"
    "没有 --params 时，新元素取设置面板对该类型的初始参数。\n"
    "\n"
    "参数串：按类型依次写下各字段，字段之间用“┊?┊”隔开；逻辑值写“真”或“假”，整数写十进制，\n"
    "缺少的字段按空值读（整数 0、逻辑假）。参数串中的 \\r\\n 代表换行。各类型的字段：\n"
    "  text(0)      分块方式(0 符号分割，1 步幅取字)、分割符(多个用|隔开，\\n "
    "代表换行)、最少、最多、\n"
    "               循环方式(1 随机，0 高级随机，2 "
    "顺序)、调用不同、路径列表、调完休眠、复调次数、\n"
    "               复调最少、复调最多、复调间隔符、首尾空、有内容\n"
    "  random(1)    "
    "最少位数、最多位数、数字、小字母、大字母、汉字、最常用、常用、次常用、百家姓、\n"
    "               转繁体、转全角\n"
    "  numbering(2) 起始值、间隔值、形式(0 阿拉伯数字，1 英文字母)、零位数、数位相同、转为大写、\n"
    "               到繁体、到金额\n"
    "  number(3)    最小值、最大值、到汉字、到繁体、到金额\n"
    "  time(4)      来源(0 系统时间，1 "
    "随机时间)、时间模板(每行一个)、年1、年2、月1、月2、日1、日2、\n"
    "               时1、时2、分1、分2、秒1、秒2\n"
    "例如 --type number --params '1┊?┊100┊?┊真┊?┊假┊?┊假' 取 1 到 100 的数，写成汉字。\n"
    "\n"
    "文本元素必须给 --file 或 --text；其他类型的内容可以省略。\n"
    "元素名不能含有“【”“】”、换行等控制字符或“┊*┊”。\n"
    "show 输出“类型<Tab>码”、“参数<Tab>参数串”、一行“----”和元素内容。\n"
    "delete 只做删除标记；deleted 列出标记为已删除的元素，restore 恢复其中最后删除的同名元素。\n"
    "库中已有同名的元素时 restore 不恢复（退出码 1）；加 --rename 则改名恢复为“名称 (恢复)”，\n"
    "此名也已有时依次加 1、2…。\n"
    "wrap 把打勾的元素库（或 --elements 给出的库）里的元素名在文本中套上【】：没有 --in-place\n"
    "时只输出结果；有 --in-place 时改写文件，保持原编码和 BOM，非文本文件被跳过并列出。\n"
    "--dir 默认只取 *.txt|*.htm|*.html。\n";

std::string Check(const ParsedArgs& args) {
    const auto& words = args.positionals;
    if (words.empty()) return "缺少动作：list、add、show 或 delete";
    const std::string& action = words[0];
    // deleted and restore are checked before the --rename test, because restore is the one action
    // that accepts that switch.
    if (IsDeletedAction(action)) return CheckDeletedAction(args);
    if (args.Switch("rename")) return "--rename 只用于 restore";
    // wrap has its own checker, so the option exclusions below apply only to list, add, show and
    // delete.
    if (action == "wrap") return CheckWrapAction(args);
    if (action != "list" && action != "add" && action != "show" && action != "delete")
        return "未知动作：" + action;
    for (const char* other : {"dir", "match", "elements", "in-place"})
        if (args.Value(other) || args.Switch(other))
            return std::string("--") + other + " 只用于 wrap";
    // Example: "list 库" has two words and "add 库 名" has three; any other count is a usage error.
    size_t wanted = action == "list" ? 2 : 3;
    if (words.size() != wanted) return "element " + action + " 的参数个数不对";
    // list, show and delete reject the add-only options and need nothing more.
    if (action != "add") {
        if (args.Value("file") || args.Value("text") || args.Value("type") || args.Value("params"))
            return "--type、--params、--file 和 --text 只用于 add";
        return {};
    }
    // The name is checked before the type, so a bad name is reported ahead of a missing --type.
    if (std::string problem = EntryNameProblem(words[2], true); !problem.empty()) return problem;
    auto type = args.Value("type");
    if (!type) return "需要 --type";
    auto parsed = ParseElementType(*type);
    if (!parsed) return "未知的元素类型：" + *type;
    // A text element must name a source; other types may omit it and get empty content.
    return CheckTextSource(args, *parsed == ElementType::Text);
}

int Add(LibraryStore& store, const std::string& name, const ParsedArgs& args, CliStreams& io) {
    // A live entry with the same name blocks the add; entries marked deleted do not count.
    if (FindEntry(store, name)) return Fail(io, kExitRefused, "元素已存在：" + name);
    auto text = EntryText(args);
    if (!text) return Fail(io, kExitRefused, text.Message());
    // Check has already required a parseable --type, so both dereferences here hold.
    ElementType type = *ParseElementType(*args.Value("type"));
    ElementRecord record;
    record.name = name;
    record.content = *text;
    record.type = static_cast<int>(type);
    auto params = args.Value("params");
    // Without --params the initial parameters for the type are used; a given string goes through
    // ParamsFromCommandLine first.
    record.params = params ? ParamsFromCommandLine(*params) : InitialElementParams(type);
    // Reading a large file takes a while; a Ctrl-C meanwhile adds nothing.
    if (InterruptRequested())
        return Fail(io, kExitRefused, InterruptedAddText(LibraryKind::Element, name));
    if (!store.AddElementRecord(record))
        return Fail(io, kExitRefused, "新建元素失败！" + store.LastErrorText());
    return kExitDone;
}

int Show(LibraryStore& store, const std::string& name, CliStreams& io) {
    auto number = FindEntry(store, name);
    if (!number) return Fail(io, kExitRefused, "找不到元素：" + name);
    auto record = store.ReadElementRecord(*number);
    if (!record) return Fail(io, kExitRefused, store.LastErrorText());
    // Output is the type code line, the params line, a "----" separator, then the content with a
    // final newline.
    io.out << "类型\t" << record->type << "\n"
           << "参数\t" << ParamsForDisplay(record->params) << "\n"
           << "----\n"
           << record->content << "\n";
    return kExitDone;
}

int Run(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    const auto& words = args.positionals;
    // These actions select their own libraries, and for wrap words[1] is a file, so they branch
    // off before words[1] is selected.
    if (IsDeletedAction(words[0])) return RunDeletedAction(data, LibraryKind::Element, args, io);
    if (words[0] == "wrap") return RunWrapAction(data, args, io);
    if (Status selected = data.SelectExisting(LibraryKind::Element, words[1]); !selected)
        return Fail(io, kExitRefused, selected.Message());
    LibraryStore& store = data.Store(LibraryKind::Element);
    if (words[0] == "list") return ListEntries(store, true, io);
    if (words[0] == "add") return Add(store, words[2], args, io);
    if (words[0] == "show") return Show(store, words[2], io);
    // After the branches above, delete is the only action Check lets through.
    return DeleteEntry(store, LibraryKind::Element, words[2], io);
}

}  // namespace

const CliCommand& ElementCommand() {
    // The trailing true marks the command as changing trees; the last list gives the
    // first-positional words for completion.
    static const CliCommand command{
        "element",
        kHelp,
        {{"file", true},
         {"text", true},
         {"type", true},
         {"params", true},
         {"dir", true},
         {"match", true},
         {"elements", true},
         {"in-place"},
         {"rename"}},
        &Check,
        &Run,
        true,
        {"list", "add", "show", "delete", "deleted", "restore", "wrap"}};
    return command;
}

}  // namespace proseloom
