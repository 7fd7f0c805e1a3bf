/*
 * Implements the demo command, which fills the first element library with three text elements of
 * sample sentences so that generate has content to draw from. Run creates that library when it is
 * missing and then saves the element order. It then selects the library and writes each sample
 * either as a new record or over the fields of the existing entry with the same name. It stops at
 * the first failed write, so samples written before it stay in place.
 */
#include <ostream>
#include <variant>

#include "cli/cli_app.h"
#include "cli/demo_content.h"
#include "cli/entry_support.h"
#include "core/records/initial_params.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

const char* kHelp =
    "用法：proseloom-cli [--home DIR] demo\n"
    "在元素库“元素库”中放入默认模板引用的三个文本元素（标题元素、关键词元素、内容元素），\n"
    "内容是示例句子。已有的同名元素被替换。之后 generate 就能写出文章。\n";

std::string Check(const ParsedArgs& args) {
    if (!args.positionals.empty()) return "多余的参数：" + args.positionals[0];
    return {};
}

// The samples end with a line break; a trailing empty block would be dropped anyway.
std::string SampleText(std::string_view lines) {
    // Example: "a\nb\n" becomes "a\r\nb\r\n" and then "a\r\nb"; every trailing CRLF is stripped,
    // not only the last one.
    std::string text = ToCrLf(lines);
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    return text;
}

std::string DemoParams(bool distinctPerUse) {
    // Starts from the initial text parameters and changes only distinctPerUse, so the other fields
    // keep their initial values.
    auto params = ParseElementParams(InitialElementParams(ElementType::Text), ElementType::Text);
    std::get<TextParams>(params).distinctPerUse = distinctPerUse;
    return FormatElementParams(params, ElementType::Text);
}

bool PutElement(LibraryStore& store, const ElementRecord& record) {
    auto number = FindEntry(store, record.name);
    // An existing live entry keeps its record number; only content, type and params are rewritten.
    if (!number) return store.AddElementRecord(record);
    return store.WriteElementFields(*number, record.content, record.type, record.params);
}

int Run(Workspace& data, const ParsedArgs&, CliStreams& io) {
    const std::string library(kFirstElementLibrary);
    LibraryStore& store = data.Store(LibraryKind::Element);
    if (!store.LibraryExists(library)) {
        if (!store.CreateLibrary(library, kElementSchema))
            return Fail(io, kExitRefused, "新建元素库失败！" + store.LastErrorText());
        // The order is saved only when the library was just created here.
        if (Status saved = data.SaveOrder(LibraryKind::Element); !saved)
            return Fail(io, kExitRefused, "无法保存库的顺序：" + saved.Message());
    }
    if (Status selected = data.SelectExisting(LibraryKind::Element, library); !selected)
        return Fail(io, kExitRefused, selected.Message());
    const std::pair<const char*, std::string_view> samples[] = {
        {"标题元素", DemoTitles()}, {"关键词元素", DemoKeywords()}, {"内容元素", DemoContent()}};
    for (const auto& [name, lines] : samples) {
        // Every 【内容元素】 of an article should draw its own sentence.
        bool distinct = std::string_view(name) == "内容元素";
        ElementRecord record{name, SampleText(lines), 0, DemoParams(distinct)};
        if (!PutElement(store, record))
            return Fail(io, kExitRefused, "写入示例元素失败！" + store.LastErrorText());
    }
    io.out << "示例元素已放入元素库“" << library << "”：标题元素、关键词元素、内容元素\n";
    return kExitDone;
}

}  // namespace

const CliCommand& DemoCommand() {
    static const CliCommand command{"demo", kHelp, {}, &Check, &Run, true};
    return command;
}

}  // namespace proseloom
