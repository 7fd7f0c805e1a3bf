/*
 * Implements the import command, which converts a tracery JSON grammar or a spintax text file into
 * templates and elements. They are stored in a template library and an element library that share
 * one name. Check validates the format, the file argument, --library and --name before anything
 * runs. Run reads and converts the file first, then creates either library if it is absent, then
 * writes the grammar with WriteGrammar and prints the import report. Because the libraries are
 * created only after conversion succeeds, a file that fails to convert leaves the workspace
 * unchanged.
 */
#include <filesystem>
#include <ostream>

#include "cli/cli_app.h"
#include "core/library/grammar_import.h"
#include "core/textio/text_files.h"

namespace proseloom {

namespace {

const char* kHelp =
    "用法：proseloom-cli [--home DIR] import tracery 文件.json --library 库名 [--replace]\n"
    "      proseloom-cli [--home DIR] import spintax 文件 --library 库名 [--name 模板名]\n"
    "                                                     [--replace]\n"
    "把别的生成器的语法放进同名的模板库和元素库（没有就新建）：\n"
    "tracery  每条规则成为一个文本元素，每个选项一块，#符号# 成为【符号】；\n"
    "         origin 的每个选项成为一个模板（按模板库随机生成时等于随机选一个）。\n"
    "spintax  每组 {甲|乙|丙}（可以嵌套）成为元素“模板名-N”，文字成为模板；\n"
    "         模板名默认取文件名（去掉扩展名）。\n"
    "无法保留的修饰（如 .capitalize）和动作（如 [hero:#name#]）逐条列出。\n"
    "已有同名条目时拒绝导入；--replace 时旧条目进入已删除列表（可以恢复）。\n"
    "循环引用的语法、不是语法的 JSON、大括号不配对的 spintax 都会被拒绝并说明原因。\n"
    "退出码：0 完成，1 被拒绝或失败，2 用法错误。\n";

std::string Check(const ParsedArgs& args) {
    // Exactly two positionals are required: the format, then the file path.
    if (args.positionals.size() != 2) return "需要格式和文件：import tracery|spintax 文件";
    const std::string& format = args.positionals[0];
    if (format != "tracery" && format != "spintax") return "未知格式：" + format;
    // An empty --library value counts the same as a missing one.
    if (!args.Value("library") || args.Value("library")->empty()) return "需要 --library 库名";
    if (format == "tracery" && args.Value("name")) return "--name 只用于 spintax";
    return {};
}

Status EnsureLibrary(Workspace& data, LibraryKind kind, const std::string& library) {
    LibraryStore& store = data.Store(kind);
    // An existing library is reused as it is, and the display order is not saved again.
    if (store.LibraryExists(library)) return {};
    const bool element = kind == LibraryKind::Element;
    if (!store.CreateLibrary(library, element ? kElementSchema : kTemplateSchema))
        return Status::Failure(std::string(element ? "新建元素库失败！" : "新建模板库失败！") +
                               store.LastErrorText());
    // A newly created library also needs the display order saved, and the status of that save
    // becomes this function's result.
    return data.SaveOrder(kind);
}

Result<ConvertedGrammar> Convert(const ParsedArgs& args) {
    const std::string& path = args.positionals[1];
    const ReadTextResult read = ReadTextFile(path);
    if (!read.opened) return read.failure;
    if (args.positionals[0] == "tracery") return ConvertTracery(read.text);
    const std::string name =
        args.Value("name").value_or(std::filesystem::path(path).stem().string());
    return ConvertSpintax(read.text, name);
}

int Run(Workspace& data, const ParsedArgs& args, CliStreams& io) {
    Result<ConvertedGrammar> grammar = Convert(args);
    if (!grammar) return Fail(io, kExitRefused, grammar.Message());
    const std::string library = *args.Value("library");
    // The template library is ensured first, then the element library, and the first failure stops
    // the command.
    for (LibraryKind kind : {LibraryKind::Template, LibraryKind::Element})
        if (Status made = EnsureLibrary(data, kind, library); !made)
            return Fail(io, kExitRefused, made.Message());
    Result<GrammarImportReport> report =
        WriteGrammar(data.Store(LibraryKind::Template), data.Store(LibraryKind::Element), library,
                     *grammar, args.Switch("replace").value_or(false));
    if (!report) {
        // A name clash is recognised by its wording in the message, and only then is --replace
        // suggested.
        const bool clash = report.Message().find("已有同名") != std::string::npos;
        return Fail(io, kExitRefused,
                    report.Message() + (clash ? "（加 --replace 替换，旧条目可以恢复）" : ""));
    }
    io.out << GrammarImportText(*report, *grammar, library);
    return kExitDone;
}

}  // namespace

const CliCommand& ImportCommand() {
    static const CliCommand command{
        "import", kHelp, {{"library", true}, {"name", true}, {"replace"}}, &Check, &Run, true};
    return command;
}

}  // namespace proseloom
