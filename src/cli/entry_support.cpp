/*
 * Shares the entry helpers of the add, list, show and delete actions, all working on the library
 * the store currently has selected. Lookups go through ListRecords and skip records marked
 * deleted, so a name always refers to a live entry. The helpers print through CliStreams and
 * return exit codes through Fail.
 */
#include "cli/entry_support.h"

#include <ostream>

#include "core/textio/folder_files.h"
#include "core/textio/shown_names.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

std::optional<int> FindEntry(LibraryStore& store, const std::string& name) {
    auto records = store.ListRecords();
    // A failed listing is reported the same way as a name that is not found.
    if (!records) return std::nullopt;
    for (const RecordSummary& record : *records)
        if (!record.deleted && record.name == name) return record.recordNumber;
    return std::nullopt;
}

std::string CheckTextSource(const ParsedArgs& args, bool required) {
    bool file = args.Value("file").has_value();
    bool text = args.Value("text").has_value();
    if (file && text) return "--file 和 --text 只能给一个";
    if (required && !file && !text) return "需要 --file PATH 或 --text TEXT";
    return {};
}

Result<std::string> EntryText(const ParsedArgs& args) {
    // --text wins when both are present; CheckTextSource keeps them exclusive before this runs.
    if (auto text = args.Value("text")) return ToCrLf(*text);
    auto path = args.Value("file");
    // Neither option yields empty content, which is what non-text types without a source store.
    if (!path) return std::string();
    ReadTextResult read = ReadTextFile(*path);
    if (!read.opened) return read.failure;
    // A file with binary control characters is refused rather than stored; the path is escaped for
    // display.
    if (HasBinaryControls(read.text))
        return Status::Failure("不是文本文件（含有控制字符）：" + EscapedName(*path));
    return ToCrLf(read.text);
}

int ListEntries(LibraryStore& store, bool withType, CliStreams& io) {
    auto records = store.ListRecords();
    if (!records) return Fail(io, kExitRefused, store.LastErrorText());
    for (const RecordSummary& record : *records) {
        if (record.deleted) continue;
        io.out << record.name;
        // The type is the record's type code, tab-separated after the name.
        if (withType) io.out << "\t" << record.type;
        io.out << "\n";
    }
    return kExitDone;
}

std::string InterruptedAddText(LibraryKind kind, const std::string& name) {
    return "已中断，未新建" + std::string(KindWord(kind)) + "：" + name;
}

int DeleteEntry(LibraryStore& store, LibraryKind kind, const std::string& name, CliStreams& io) {
    std::string word(KindWord(kind));
    auto number = FindEntry(store, name);
    if (!number) return Fail(io, kExitRefused, "找不到" + word + "：" + name);
    // The record is positioned first and then marked; a failure at either step gives the same
    // message.
    if (!store.GoToRecord(*number) || !store.MarkDeleted())
        return Fail(io, kExitRefused, "删除" + word + "失败!" + name + store.LastErrorText());
    return kExitDone;
}

}  // namespace proseloom
