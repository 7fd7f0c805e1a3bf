/*
 * Fills the selected library from a folder's text files. ImportFolder checks the options, holds
 * and selects the library, lists the matching files and then takes one of two paths. In Each mode,
 * ImportEach fits a name for every file, applies the clash rule through ResolveClash and hands the
 * entries to a BatchWriter. The writer writes them in batches and keeps the shared map of live
 * names and the report up to date. In Join and Paths mode, the contents or paths are gathered into
 * one string and WriteOneEntry writes them as a single entry.
 */
#include "core/library/library_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "core/library/library_names.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// The parameter string with 路径列表 set from the mode, whatever it held before.
std::string ParamsForMode(std::string_view params, ImportMode mode) {
    // The string is parsed as text-element parameters. pathList becomes true only for Paths, so a
    // caller's string can never turn a Join element into a path list.
    ElementParams parsed = ParseElementParams(params, ElementType::Text);
    std::get<TextParams>(parsed).pathList = mode == ImportMode::Paths;
    return FormatElementParams(parsed, ElementType::Text);
}

// The file's text, or why it cannot be imported.
Result<std::string> ReadImportText(const std::string& path) {
    // Any NUL byte in the text marks the file as binary.
    ReadTextResult read = ReadTextFile(path);
    if (!read.opened) return Status::Failure("无法读取");
    if (read.text.find('\0') != std::string::npos) return Status::Failure("不是文本文件");
    return std::move(read.text);
}

// name, shortened at a character boundary until the current library's name field holds it; empty
// with the problem when the name is refused for another reason.
std::string FittingName(const LibraryStore& store, LibraryKind kind, std::string name,
                        std::string& problem) {
    // These problems (empty name, control characters, the settings mark, 【】 in element names) are
    // not cured by shortening, so the function returns at once.
    problem = EntryNameProblem(name, kind == LibraryKind::Element);
    if (!problem.empty()) return {};
    problem = store.NewRecordNameProblem(name);
    std::size_t limit = name.size();
    // This loop runs only while the store refuses the name. Each pass cuts one more byte from the
    // limit; for example, a 30-byte name tries limits 29, 28 and so on until the store accepts
    // one.
    while (!problem.empty() && limit > 0) {
        std::string shorter = CutToByteLimit(name, --limit);
        if (shorter.empty()) break;
        if (store.NewRecordNameProblem(shorter).empty()) {
            problem.clear();
            return shorter;
        }
    }
    // When the loop ends without success, problem still holds the store's reason for the full
    // name, and the name comes back empty.
    return problem.empty() ? name : std::string();
}

// A batch is written early once its texts take this much memory, so large files never pile up.
constexpr std::size_t kBatchBytes = std::size_t{64} * 1024 * 1024;

// The live entries of the selected library by name.
using LiveEntries = std::unordered_map<std::string, RecordSummary>;

// Deleted records are left out, so their names count as free. If two live records share a name,
// emplace keeps the first one listed.
Result<LiveEntries> ListLiveEntries(LibraryStore& store) {
    auto records = store.ListRecords();
    if (!records) return Status::Failure(store.LastErrorText());
    LiveEntries live;
    for (RecordSummary& record : *records)
        if (!record.deleted) live.emplace(record.name, std::move(record));
    return live;
}

// "已有同名的模板“ab”：PATH（what was done）".
std::string ClashLine(LibraryKind kind, const std::string& name, const std::string& path,
                      const std::string& done) {
    return "已有同名的" + std::string(KindWord(kind)) + "“" + name + "”：" + path + "（" + done +
           "）";
}

// The deleted-list entry of a live record that an import replaced.
DeletedEntry ReplacedEntry(const RecordSummary& record, const std::string& library) {
    return {record.name, record.recordNumber, library, record.type, record.bookmark};
}

// The writer gathers entries and the live entries they replace, then writes both in one Flush. It
// holds references to the store, the options, the library name, the live map and the report, so
// all of these must outlive it. Nothing is written on destruction; callers end with Flush.
class BatchWriter {
public:
    BatchWriter(LibraryStore& store, const ImportOptions& options, const std::string& library,
                LiveEntries& live, ImportReport& report)
        : m_store(store), m_options(options), m_library(library), m_live(live), m_report(report) {}

    // These are names added since the last Flush. They are not yet in the live map, so clash
    // checks must ask about both.
    bool Pending(const std::string& name) const { return m_names.contains(name); }

    // The old entry goes to the deleted list with the batch that adds its successor.
    void Replace(const RecordSummary& old) { m_replaced.push_back(old); }

    // A batchSize below 1 counts as 1. Bytes are checked after adding, so a single file over 64
    // MiB is written alone right away.
    void Add(ElementRecord record, std::string path) {
        m_bytes += record.content.size();
        m_names.insert(record.name);
        m_records.push_back(std::move(record));
        m_paths.push_back(std::move(path));
        if (static_cast<int>(m_records.size()) >= std::max(1, m_options.batchSize) ||
            m_bytes >= kBatchBytes)
            Flush();
    }

    void Flush() {
        if (m_records.empty()) return;
        std::vector<std::int64_t> bookmarks;
        for (const RecordSummary& old : m_replaced) bookmarks.push_back(old.bookmark);
        // Marked first: a failed insert then puts the marks back, so no moment holds two live
        // entries of one name and a failure never loses the old one.
        bool ok = bookmarks.empty() || m_store.SetDeletedMarks(bookmarks, true);
        // The new records are taken to follow this count. For example, a count of 120 and three
        // entries give record numbers 121, 122 and 123.
        const int before = m_store.RecordCount();
        std::vector<std::string> names;
        // The names are copied first because Insert moves them out of m_records for templates.
        for (const ElementRecord& record : m_records) names.push_back(record.name);
        if (ok) ok = Insert();
        if (ok) {
            m_report.imported += static_cast<int>(m_records.size());
            for (const RecordSummary& old : m_replaced)
                m_report.replaced.push_back(ReplacedEntry(old, m_library));
            for (std::size_t i = 0; i < names.size(); ++i) {
                RecordSummary added;
                added.recordNumber = before + static_cast<int>(i) + 1;
                // The bookmark is read by moving to the record. If that move fails, the summary
                // keeps its default bookmark.
                if (m_store.GoToRecord(added.recordNumber)) added.bookmark = m_store.Bookmark();
                added.name = std::move(names[i]);
                m_live[added.name] = std::move(added);
            }
        } else {
            const std::string reason = "写入失败" + m_store.LastErrorText();
            // On failure, the old entries lose their deletion marks again. Every file in the batch
            // is listed as skipped with the store's error, and the replaced entries return to the
            // live map, so later files clash with them again.
            if (!bookmarks.empty()) m_store.SetDeletedMarks(bookmarks, false);
            for (std::string& path : m_paths) m_report.skipped.push_back({std::move(path), reason});
            for (const RecordSummary& old : m_replaced) m_live.emplace(old.name, old);
        }
        // Both branches clear the batch, so the next Add starts a fresh one.
        m_records.clear();
        m_paths.clear();
        m_names.clear();
        m_replaced.clear();
        m_bytes = 0;
    }

private:
    // For templates this leaves the strings in m_records moved-from, which is harmless because
    // Flush clears them next.
    bool Insert() {
        if (m_options.kind == LibraryKind::Element) return m_store.AddElementRecords(m_records);
        std::vector<TemplateRecord> templates;
        templates.reserve(m_records.size());
        for (ElementRecord& record : m_records)
            templates.push_back({std::move(record.name), std::move(record.content)});
        return m_store.AddTemplateRecords(templates);
    }

    LibraryStore& m_store;
    const ImportOptions& m_options;
    const std::string& m_library;
    LiveEntries& m_live;
    ImportReport& m_report;
    std::vector<ElementRecord> m_records;
    std::vector<std::string> m_paths;
    std::unordered_set<std::string> m_names;
    std::vector<RecordSummary> m_replaced;
    std::size_t m_bytes = 0;
};

// Applies the clash rule to a file whose name is taken; false when the file is left out. name
// becomes the free name under Rename.
bool ResolveClash(LibraryStore& store, const ImportOptions& options, LiveEntries& live,
                  BatchWriter& writer, const std::string& path, std::string& name,
                  ImportReport& report) {
    auto taken = [&](const std::string& candidate) {
        return live.contains(candidate) || writer.Pending(candidate);
    };
    // A free name needs no clash line.
    if (!taken(name)) return true;
    switch (options.onClash) {
        // Skip falls through to the skip line after the switch.
        case ImportClash::Skip:
            break;
        case ImportClash::Rename: {
            // With an empty suffix the candidates are name, name1, name2 and so on, with the head
            // shortened whenever the store refuses one. For example, if "ab" is taken and "ab1" is
            // free, "ab1" is chosen. An empty result means no name fits, and the file is skipped.
            const std::string free = FreeEntryName(
                name, "", [&](const std::string& n) { return store.NewRecordNameProblem(n); },
                taken);
            if (free.empty()) break;
            report.clashes.push_back(ClashLine(options.kind, name, path, "改名为“" + free + "”"));
            name = free;
            return true;
        }
        case ImportClash::Replace: {
            // For example, when "a.txt" and "a.md" both give the name "a", the second file flushes
            // the first one's record so that it can be replaced.
            if (writer.Pending(name)) writer.Flush();  // the earlier file's entry gets its record
            const auto old = live.find(name);
            if (old == live.end()) return true;  // its write failed: nothing to replace
            writer.Replace(old->second);
            // Removed from the live map now; if the later write fails, Flush puts it back.
            live.erase(old);
            report.clashes.push_back(
                ClashLine(options.kind, name, path, "旧的已移入已删除列表，可恢复"));
            return true;
        }
    }
    // Reached by Skip and by a Rename that found no free name.
    report.clashes.push_back(ClashLine(options.kind, name, path, "跳过"));
    ++report.clashesSkipped;
    return false;
}

// Each file goes through stop, naming, reading, the clash rule and then Add. The final Flush runs
// even after a stop, so the files already accepted are still written.
void ImportEach(LibraryStore& store, const std::string& library,
                const std::vector<std::string>& paths, const ImportOptions& options,
                const std::string& params, LiveEntries& live, ImportReport& report,
                const std::function<void(int, int)>& progress, const std::function<bool()>& stop) {
    BatchWriter writer(store, options, library, live, report);
    const int total = static_cast<int>(paths.size());
    for (int i = 0; i < total; ++i) {
        if (stop && stop()) {
            report.stopped = true;
            break;
        }
        report.processed = i + 1;
        const std::string& path = paths[static_cast<std::size_t>(i)];
        const std::string fileName = EntryNameOfFile(path);
        std::string problem;
        std::string name = FittingName(store, options.kind, fileName, problem);
        // True only when the fitting step cut the file's name.
        const bool shortened = problem.empty() && name != fileName;
        // A file that would be skipped for its name is not even read.
        if (problem.empty() && options.onClash == ImportClash::Skip &&
            (live.contains(name) || writer.Pending(name))) {
            // In Skip mode a taken name always returns false here, which records the skip line and
            // the count.
            ResolveClash(store, options, live, writer, path, name, report);
        } else if (Result<std::string> text =
                       problem.empty() ? ReadImportText(path) : Status::Failure(problem);
                   !text) {
            // A refused name is reported the same way as an unreadable file, with the name problem
            // as the reason.
            report.skipped.push_back({path, text.Message()});
        } else if (ResolveClash(store, options, live, writer, path, name, report)) {
            if (shortened) report.notes.push_back("名称过长，已截短：" + name);
            // Template processing gets the file's full name, not the shortened entry name;
            // elements keep the text as read.
            std::string content =
                options.kind == LibraryKind::Template
                    ? ProcessTemplateText(*text, fileName, options.processing, options.hooks)
                    : std::move(*text);
            // Every element gets type 0 and the same parameter string.
            writer.Add({std::move(name), std::move(content), 0, params}, path);
        }
        // Progress is called after every file, including skipped ones.
        if (progress) progress(i + 1, total);
    }
    writer.Flush();
}

// With targetRecord set, the existing record is overwritten and no clash rule applies. Otherwise a
// new entry named after the file count is written through a BatchWriter, so the clash rules still
// apply.
Status WriteOneEntry(LibraryStore& store, const std::string& library, const std::string& folder,
                     const ImportOptions& options, std::string content, const std::string& params,
                     int count, ImportReport& report) {
    if (options.targetRecord > 0) {
        const bool ok =
            options.kind == LibraryKind::Element
                ? store.WriteElementFields(options.targetRecord, content, 0, params)
                : store.WriteTextField(kTemplateContentField, content, options.targetRecord);
        if (!ok) return Status::Failure("写入失败" + store.LastErrorText());
        report.entryRecord = options.targetRecord;
        // The name comes from field 1 of the target record and is empty if that read fails.
        report.entryName = store.ReadTextField(1, options.targetRecord).value_or(std::string());
        // imported counts files, not records.
        report.imported = count;
        return {};
    }
    Result<LiveEntries> live = ListLiveEntries(store);
    if (!live) return live.GetStatus();
    BatchWriter writer(store, options, library, *live, report);
    std::string name = JoinedEntryName(count);
    // A refused name leaves every joined file out; for example, 12 files give clashesSkipped = 12.
    if (!ResolveClash(store, options, *live, writer, folder, name, report)) {
        report.clashesSkipped = count;
        return {};
    }
    writer.Add({name, std::move(content), 0, params}, folder);
    writer.Flush();
    if (report.imported == 0) {
        // The writer listed the folder as skipped, with the store's reason.
        std::string reason = "写入失败";
        if (!report.skipped.empty()) {
            reason = std::move(report.skipped.back().reason);
            report.skipped.pop_back();
        }
        return Status::Failure(reason);
    }
    // The writer counted one record, and this line replaces that with the file count.
    report.imported = count;
    report.entryName = name;
    // The new entry was appended last, so its record number is the record count.
    report.entryRecord = store.RecordCount();
    return {};
}

}  // namespace

// For example, "notes. v2.txt" becomes "notes.v2". A leading dot is not taken as an extension, so
// ".profile" stays whole.
std::string EntryNameOfFile(std::string_view path) {
    std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    // Ideographic spaces are removed along with ASCII spaces and tabs.
    name = ReplaceAll(name, "\u3000", "");
    std::erase_if(name, [](char c) { return c == ' ' || c == '\t'; });
    return name;
}

std::string JoinedEntryName(int fileCount) {
    return "导入的" + std::to_string(fileCount) + "个文件";
}

std::string JoinQuestion(LibraryKind kind) {
    const std::string word(KindWord(kind));
    return "确定要将导入的所有文件内容堆积在一个" + word +
           "里？你可以取消当前导入动作，重新选择每篇新建，或路径列表";
}

// Elements also have their type and parameters replaced, and the question says so.
std::string ReplaceEntryQuestion(LibraryKind kind, std::string_view entryName) {
    const std::string word(KindWord(kind));
    const std::string what = kind == LibraryKind::Element ? "内容、类型和参数" : "内容";
    return "导入将替换选定的" + word + "“" + std::string(entryName) + "”的" + what +
           "，确定吗？（要新建一个" + word + "，请先选定库节点）";
}

// The text comes in this order: the success count, the skipped files, the clash header and lines,
// the notes, and the stop line last.
std::string ImportDoneText(const ImportReport& report) {
    std::string text = "导入了 " + std::to_string(report.imported) + " 个文件！";
    if (!report.skipped.empty())
        text += "\n未导入 " + std::to_string(report.skipped.size()) + " 个文件：";
    for (const SkippedFile& skipped : report.skipped)
        text += "\n" + skipped.path + "：" + skipped.reason;
    if (!report.clashes.empty())
        text += "\n" + std::to_string(report.clashes.size()) + " 个文件的名称已有：";
    for (const std::string& clash : report.clashes) text += "\n" + clash;
    for (const std::string& note : report.notes) text += "\n" + note;
    if (report.stopped) text += "\n" + ImportStoppedText(report);
    return text;
}

// The remainder is total minus processed, never below zero; for example, 10 files with 4 processed
// leave 6.
std::string ImportStoppedText(const ImportReport& report) {
    return "已中断：导入了 " + std::to_string(report.imported) + " 个文件（共 " +
           std::to_string(report.total) + " 个，余下 " +
           std::to_string(std::max(0, report.total - report.processed)) + " 个没有处理）";
}

Result<ImportReport> ImportFolder(LibraryStore& store, const std::string& library,
                                  const std::string& folder, const ImportOptions& options,
                                  const std::function<void(int, int)>& progress,
                                  const std::function<bool()>& stop) {
    // Template processing runs only in Each mode, so its settings are checked only there.
    const bool processing =
        options.kind == LibraryKind::Template && options.mode == ImportMode::Each;
    if (processing) {
        if (std::string problem = ProcessingProblem(options.processing, options.hooks);
            !problem.empty())
            return Status::Failure(problem);
    }
    // Held for the whole run: a rename or delete meanwhile would leave the import writing nowhere.
    const LibraryUse use = store.UseLibrary(library);
    // Any failure here reports the store's last error.
    if (!use.Held() || !store.SelectLibrary(library)) return Status::Failure(store.LastErrorText());
    // A path list is read later from anywhere: its paths must not depend on today's working folder.
    std::error_code ec;
    // If the absolute path cannot be formed, the folder is listed as given.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    Result<FolderFiles> listed = ListFolderFiles(ec ? folder : absolute.string(), options.filter);
    if (!listed) return listed.GetStatus();
    ImportReport report;
    // Files refused while listing start the skipped list.
    report.skipped = std::move(listed->skipped);
    const std::vector<std::string>& paths = listed->paths;
    // The skipped files are added to the message to show why nothing matched.
    if (paths.empty()) {
        std::string message = "选择的文件夹没有找到文件，请检查过滤设置：" + options.filter;
        for (const SkippedFile& skipped : report.skipped)
            message += "\n" + skipped.path + "：" + skipped.reason;
        return Status::Failure(message);
    }
    // Templates carry no parameter string.
    const std::string params = options.kind == LibraryKind::Element
                                   ? ParamsForMode(options.elementParams, options.mode)
                                   : std::string();
    report.total = static_cast<int>(paths.size());
    if (options.mode == ImportMode::Each) {
        // Built once; ImportEach and its writer keep it current from then on.
        Result<LiveEntries> live = ListLiveEntries(store);
        if (!live) return live.GetStatus();
        ImportEach(store, library, paths, options, params, *live, report, progress, stop);
        return report;
    }
    std::string content;
    int count = 0;
    const int total = static_cast<int>(paths.size());
    for (const std::string& path : paths) {
        if (stop && stop()) {
            report.stopped = true;
            return report;  // nothing written: a part of the files would pass for all of them
        }
        if (options.mode == ImportMode::Paths) {
            // Paths are joined with CRLF and no break after the last one; for example, three paths
            // give "a\r\nb\r\nc". Join concatenates contents with no separator.
            content += (count > 0 ? "\r\n" : "") + path;
            ++count;
        } else if (Result<std::string> text = ReadImportText(path)) {
            content += *text;
            ++count;
        } else {
            report.skipped.push_back({path, text.Message()});
        }
        ++report.processed;
        // The first argument counts accepted files, so an unreadable file does not advance it.
        if (progress) progress(count, total);
    }
    // When no file was accepted, nothing is written and the report is returned as it is.
    if (count == 0) return report;
    if (Status written = WriteOneEntry(store, library, folder, options, std::move(content), params,
                                       count, report);
        !written)
        return written;
    return report;
}

}  // namespace proseloom
