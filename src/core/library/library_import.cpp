#include "core/library/library_import.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/library/library_names.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// The parameter string with 路径列表 set from the mode, whatever it held before.
std::string ParamsForMode(std::string_view params, ImportMode mode) {
    ElementParams parsed = ParseElementParams(params, ElementType::Text);
    std::get<TextParams>(parsed).pathList = mode == ImportMode::Paths;
    return FormatElementParams(parsed, ElementType::Text);
}

// The file's text, or why it cannot be imported.
Result<std::string> ReadImportText(const std::string& path) {
    ReadTextResult read = ReadTextFile(path);
    if (!read.opened) return Status::Failure("无法读取");
    if (read.text.find('\0') != std::string::npos) return Status::Failure("不是文本文件");
    return std::move(read.text);
}

// name, shortened at a character boundary until the current library's name field holds it; empty
// with the problem when the name is refused for another reason.
std::string FittingName(const LibraryStore& store, LibraryKind kind, std::string name,
                        std::string& problem) {
    problem = EntryNameProblem(name, kind == LibraryKind::Element);
    if (!problem.empty()) return {};
    problem = store.NewRecordNameProblem(name);
    std::size_t limit = name.size();
    while (!problem.empty() && limit > 0) {
        std::string shorter = CutToByteLimit(name, --limit);
        if (shorter.empty()) break;
        if (store.NewRecordNameProblem(shorter).empty()) {
            problem.clear();
            return shorter;
        }
    }
    return problem.empty() ? name : std::string();
}

// A batch is written early once its texts take this much memory, so large files never pile up.
constexpr std::size_t kBatchBytes = std::size_t{64} * 1024 * 1024;

class BatchWriter {
public:
    BatchWriter(LibraryStore& store, const ImportOptions& options, ImportReport& report)
        : m_store(store), m_options(options), m_report(report) {}

    void Add(ElementRecord record, std::string path) {
        m_bytes += record.content.size();
        m_records.push_back(std::move(record));
        m_paths.push_back(std::move(path));
        if (static_cast<int>(m_records.size()) >= std::max(1, m_options.batchSize) ||
            m_bytes >= kBatchBytes)
            Flush();
    }

    void Flush() {
        if (m_records.empty()) return;
        bool ok = false;
        if (m_options.kind == LibraryKind::Element) {
            ok = m_store.AddElementRecords(m_records);
        } else {
            std::vector<TemplateRecord> templates;
            templates.reserve(m_records.size());
            for (ElementRecord& record : m_records)
                templates.push_back({std::move(record.name), std::move(record.content)});
            ok = m_store.AddTemplateRecords(templates);
        }
        if (ok) {
            m_report.imported += static_cast<int>(m_records.size());
        } else {
            for (std::string& path : m_paths)
                m_report.skipped.push_back({std::move(path), "写入失败" + m_store.LastErrorText()});
        }
        m_records.clear();
        m_paths.clear();
        m_bytes = 0;
    }

private:
    LibraryStore& m_store;
    const ImportOptions& m_options;
    ImportReport& m_report;
    std::vector<ElementRecord> m_records;
    std::vector<std::string> m_paths;
    std::size_t m_bytes = 0;
};

void ImportEach(LibraryStore& store, const std::vector<std::string>& paths,
                const ImportOptions& options, const std::string& params, ImportReport& report,
                const std::function<void(int, int)>& progress, const std::function<bool()>& stop) {
    BatchWriter writer(store, options, report);
    const int total = static_cast<int>(paths.size());
    for (int i = 0; i < total; ++i) {
        if (stop && stop()) {
            report.stopped = true;
            break;
        }
        const std::string& path = paths[static_cast<std::size_t>(i)];
        const std::string fileName = EntryNameOfFile(path);
        std::string problem;
        std::string name = FittingName(store, options.kind, fileName, problem);
        Result<std::string> text =
            problem.empty() ? ReadImportText(path) : Status::Failure(problem);
        if (!text) {
            report.skipped.push_back({path, text.Message()});
        } else {
            if (name != fileName) report.notes.push_back("名称过长，已截短：" + name);
            std::string content =
                options.kind == LibraryKind::Template
                    ? ProcessTemplateText(*text, fileName, options.processing, options.hooks)
                    : std::move(*text);
            writer.Add({std::move(name), std::move(content), 0, params}, path);
        }
        if (progress) progress(i + 1, total);
    }
    writer.Flush();
}

Status WriteOneEntry(LibraryStore& store, const ImportOptions& options, const std::string& content,
                     const std::string& params, int count, ImportReport& report) {
    bool ok = false;
    if (options.targetRecord > 0) {
        ok = options.kind == LibraryKind::Element
                 ? store.WriteElementFields(options.targetRecord, content, 0, params)
                 : store.WriteTextField(kTemplateContentField, content, options.targetRecord);
        if (ok) {
            report.entryRecord = options.targetRecord;
            const auto name = store.ReadTextField(1, options.targetRecord);
            report.entryName = name.value_or(std::string());
        }
    } else {
        report.entryName = JoinedEntryName(count);
        ok = options.kind == LibraryKind::Element
                 ? store.AddElementRecord({report.entryName, content, 0, params})
                 : store.AddTemplateRecord({report.entryName, content});
        if (ok) report.entryRecord = store.RecordCount();
    }
    if (!ok) return Status::Failure("写入失败" + store.LastErrorText());
    report.imported = count;
    return {};
}

}  // namespace

std::string EntryNameOfFile(std::string_view path) {
    std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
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

std::string ReplaceEntryQuestion(LibraryKind kind, std::string_view entryName) {
    const std::string word(KindWord(kind));
    const std::string what = kind == LibraryKind::Element ? "内容、类型和参数" : "内容";
    return "导入将替换选定的" + word + "“" + std::string(entryName) + "”的" + what +
           "，确定吗？（要新建一个" + word + "，请先选定库节点）";
}

std::string ImportDoneText(const ImportReport& report) {
    std::string text = "导入了 " + std::to_string(report.imported) + " 个文件！";
    if (!report.skipped.empty())
        text += "\n未导入 " + std::to_string(report.skipped.size()) + " 个文件：";
    for (const SkippedFile& skipped : report.skipped)
        text += "\n" + skipped.path + "：" + skipped.reason;
    for (const std::string& note : report.notes) text += "\n" + note;
    return text;
}

Result<ImportReport> ImportFolder(LibraryStore& store, const std::string& library,
                                  const std::string& folder, const ImportOptions& options,
                                  const std::function<void(int, int)>& progress,
                                  const std::function<bool()>& stop) {
    const bool processing =
        options.kind == LibraryKind::Template && options.mode == ImportMode::Each;
    if (processing) {
        if (std::string problem = ProcessingProblem(options.processing, options.hooks);
            !problem.empty())
            return Status::Failure(problem);
    }
    // Held for the whole run: a rename or delete meanwhile would leave the import writing nowhere.
    const LibraryUse use = store.UseLibrary(library);
    if (!use.Held() || !store.SelectLibrary(library)) return Status::Failure(store.LastErrorText());
    // A path list is read later from anywhere: its paths must not depend on today's working folder.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    Result<FolderFiles> listed = ListFolderFiles(ec ? folder : absolute.string(), options.filter);
    if (!listed) return listed.GetStatus();
    ImportReport report;
    report.skipped = std::move(listed->skipped);
    const std::vector<std::string>& paths = listed->paths;
    if (paths.empty()) {
        std::string message = "选择的文件夹没有找到文件，请检查过滤设置：" + options.filter;
        for (const SkippedFile& skipped : report.skipped)
            message += "\n" + skipped.path + "：" + skipped.reason;
        return Status::Failure(message);
    }
    const std::string params = options.kind == LibraryKind::Element
                                   ? ParamsForMode(options.elementParams, options.mode)
                                   : std::string();
    if (options.mode == ImportMode::Each) {
        ImportEach(store, paths, options, params, report, progress, stop);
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
            content += (count > 0 ? "\r\n" : "") + path;
            ++count;
        } else if (Result<std::string> text = ReadImportText(path)) {
            content += *text;
            ++count;
        } else {
            report.skipped.push_back({path, text.Message()});
        }
        if (progress) progress(count, total);
    }
    if (count == 0) return report;
    if (Status written = WriteOneEntry(store, options, content, params, count, report); !written)
        return written;
    return report;
}

}  // namespace proseloom
