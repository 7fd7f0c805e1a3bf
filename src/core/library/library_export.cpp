#include "core/library/library_export.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unordered_set>

#include "core/library/library_names.h"
#include "core/textio/files.h"
#include "core/textio/paths.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// Writes a hidden temporary file beside path and renames it over path, so a failed write never
// leaves a half file under the entry's name. Unlike a library write it is not synced one by one:
// ten thousand syncs would make an export take minutes, and the library still holds the texts.
Status ReplaceFile(const std::string& folder, const std::string& name, std::string_view bytes) {
    const std::string temporary = folder + ".导出中-" + std::to_string(::getpid());
    Result<UniqueFd> file = CreateFileForWriting(temporary, true);
    if (!file) return file.GetStatus();
    Status written = WriteAll(file->Get(), bytes);
    if (written) written = file->Close();
    if (written && std::rename(temporary.c_str(), (folder + name).c_str()) != 0)
        written = Status::Failure(std::string("无法改名：") + std::strerror(errno), errno);
    if (written) return written;
    std::remove(temporary.c_str());
    return WriteFailure(folder + name, written);
}

// The file name of every live record, in record order: its own name where it is the first to
// clean to it, else the next numbered name (name1, name2, ... as renamed articles) that no record
// takes, so no file replaces another's.
std::vector<std::string> ExportFileNames(const std::vector<RecordSummary>& records,
                                         std::string_view extension) {
    std::vector<std::string> names(records.size());
    std::unordered_set<std::string> taken;
    std::vector<std::size_t> clashing;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].deleted) continue;
        names[i] = ExportFileName(records[i].name, extension);
        if (!taken.insert(names[i]).second) clashing.push_back(i);
    }
    for (const std::size_t i : clashing) {
        const NumberedName split{"", FittingFileName(records[i].name, extension.size()),
                                 std::string(extension)};
        for (long long n = 1;; ++n) {
            names[i] = NumberedPath(split, n);
            if (taken.insert(names[i]).second) break;
        }
    }
    return names;
}

}  // namespace

std::string ExportExtension(std::string_view filter) {
    const std::vector<std::string> patterns = SplitText(filter, "|");
    std::string extension = patterns.empty() ? std::string() : ReplaceAll(patterns[0], "*", "");
    // Only the name's ending is wanted: blanks and path pieces of a typed filter are not.
    extension = CleanFileName(extension, false, true);
    if (!extension.empty() && extension[0] != '.') extension.insert(0, ".");
    return extension == "." ? std::string() : extension;
}

std::string FittingFileName(std::string_view name, std::size_t otherBytes) {
    std::string cleaned = CleanFileName(name, false, false);
    if (cleaned.empty() || cleaned == "." || cleaned == "..") cleaned = "_";
    const std::size_t room = otherBytes < kMaxFileNameBytes ? kMaxFileNameBytes - otherBytes : 1;
    return CutToByteLimit(cleaned, room);
}

std::string ExportFileName(std::string_view entryName, std::string_view extension) {
    return FittingFileName(entryName, extension.size()) + std::string(extension);
}

std::string ExportDoneText(const ExportReport& report) {
    std::string text = "导出了 " + std::to_string(report.written) + " 个文件！";
    if (!report.failures.empty())
        text += "\n未导出 " + std::to_string(report.failures.size()) + " 个：";
    for (const std::string& failure : report.failures) text += "\n" + failure;
    if (!report.numbered.empty())
        text += "\n" + std::to_string(report.numbered.size()) + " 个文件名已被占用，加了编号：";
    for (const std::string& numbered : report.numbered) text += "\n" + numbered;
    return text;
}

Result<ExportReport> ExportLibrary(LibraryStore& store, const std::string& library,
                                   const std::string& folder, std::string_view extension,
                                   const std::function<void(int, int)>& progress,
                                   const std::function<bool()>& stop) {
    const LibraryUse use = store.UseLibrary(library);  // no rename or delete during the run
    if (!use.Held() || !store.SelectLibrary(library)) return Status::Failure(store.LastErrorText());
    const bool elements = store.FieldCount() >= 4;
    auto records = store.ListRecords();
    if (!records) return Status::Failure(store.LastErrorText());
    if (!EnsureFolders(folder + "/")) return Status::Failure("无法建立文件夹：" + folder);
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    ExportReport report;
    const std::vector<std::string> names = ExportFileNames(*records, extension);
    const int total = static_cast<int>(records->size());
    for (std::size_t i = 0; i < records->size(); ++i) {
        const RecordSummary& record = (*records)[i];
        if (stop && stop()) {
            report.stopped = true;
            break;
        }
        if (record.deleted) continue;
        auto content = store.ReadTextField(2, record.recordNumber, elements);
        if (!content) {
            report.failures.push_back(record.name + "：" + store.LastErrorText());
            continue;
        }
        const std::string& name = names[i];
        if (Status written = ReplaceFile(base, name, Utf8ToGb18030(*content)); !written) {
            report.failures.push_back(record.name + "：" + written.Message());
        } else {
            ++report.written;
            if (name != ExportFileName(record.name, extension))
                report.numbered.push_back(record.name + " → " + name);
        }
        if (progress) progress(record.recordNumber, total);
    }
    if (Status synced = SyncFolder(base); !synced) report.failures.push_back(synced.Message());
    return report;
}

}  // namespace proseloom
