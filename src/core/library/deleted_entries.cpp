#include "core/library/deleted_entries.h"

#include <cstdio>
#include <map>
#include <set>

#include "core/library/library_export.h"

namespace proseloom {

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static const char* const kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    value /= 1024;
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    // Rounded to two decimals and written without trailing zeros: 1.5 KB, 2 KB.
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number + kUnits[unit];
}

std::vector<DeletedRow> ListDeletedRows(LibraryStore& store,
                                        const std::vector<std::string>& libraries,
                                        std::vector<std::string>* unreadable) {
    const std::vector<std::string> names =
        libraries.empty() ? store.ListLibraries(true) : libraries;
    std::vector<DeletedRow> rows;
    for (const std::string& library : names) {
        auto records = store.SelectLibrary(library) ? store.ListRecords() : std::nullopt;
        if (!records) {
            if (unreadable) unreadable->push_back(library);
            continue;
        }
        const bool elements = store.FieldCount() >= 4;
        for (RecordSummary& record : *records) {
            if (!record.deleted) continue;
            DeletedRow row;
            row.entry = {std::move(record.name), record.recordNumber, library,
                         elements ? record.type : 0, record.bookmark};
            if (auto preview =
                    store.ReadTextPreview(2, record.recordNumber, kDeletedPreviewChars, elements)) {
                row.byteSize = preview->byteSize;
                row.preview = std::move(preview->text);
            } else {
                row.problem = store.LastErrorText();
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

namespace {

// The entry's record, checked by name and mark; its number when it can be restored.
Result<int> FindRestorable(LibraryStore& store, const DeletedEntry& entry) {
    const std::string gone =
        "记录已不存在（可能已被清除）：" + entry.libraryName + "/" + entry.name;
    if (!store.SelectLibrary(entry.libraryName))
        return Status::Failure("无法打开库：" + entry.libraryName + store.LastErrorText());
    if (entry.bookmark <= 0 || !store.GoToBookmark(entry.bookmark)) return Status::Failure(gone);
    const int number = store.RecordNumber();
    const auto name = store.ReadTextField(1, number);
    if (!name) return Status::Failure(gone + store.LastErrorText());
    if (*name != entry.name) return Status::Failure(gone);
    if (!store.IsDeleted()) return Status::Failure("记录没有被删除：" + entry.name);
    return number;
}

}  // namespace

Status RestoreDeletedEntry(LibraryStore& store, DeletedEntry& entry) {
    std::vector<DeletedEntry> one{entry};
    Status status = RestoreDeletedEntries(store, one).front();
    entry = one.front();
    return status;
}

std::vector<Status> RestoreDeletedEntries(LibraryStore& store, std::vector<DeletedEntry>& entries) {
    std::vector<Status> statuses(entries.size());
    std::vector<int> numbers(entries.size(), 0);
    // Library -> the entries of it that can be restored; each library is written once.
    std::map<std::string, std::vector<std::size_t>> restorable;
    std::set<std::pair<std::string, std::int64_t>> taken;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Result<int> number = FindRestorable(store, entries[i]);
        if (!number) {
            statuses[i] = number.GetStatus();
            continue;
        }
        // The same record twice: the first restores it, the second finds it restored.
        if (!taken.emplace(entries[i].libraryName, entries[i].bookmark).second) {
            statuses[i] = Status::Failure("记录没有被删除：" + entries[i].name);
            continue;
        }
        numbers[i] = *number;
        restorable[entries[i].libraryName].push_back(i);
    }
    for (const auto& [library, indices] : restorable) {
        std::vector<std::int64_t> bookmarks;
        for (const std::size_t i : indices) bookmarks.push_back(entries[i].bookmark);
        const LibraryUse use = store.UseLibrary(library);  // no rename or delete meanwhile
        const bool written =
            use.Held() && store.SelectLibrary(library) && store.UndeleteBookmarks(bookmarks);
        for (const std::size_t i : indices) {
            if (written)
                entries[i].recordNumber = numbers[i];
            else
                statuses[i] =
                    Status::Failure("恢复失败：" + entries[i].name + store.LastErrorText());
        }
    }
    return statuses;
}

std::string DeletedContentPath(const std::string& dataFolder, LibraryKind kind,
                               std::string_view name) {
    std::string folder = dataFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string head = std::string(KindWord(kind)) + "_";
    const std::string tail = "的内容.txt";
    return folder + "已删除内容/" + head + FittingFileName(name, head.size() + tail.size()) + tail;
}

PurgeReport PurgeDeletedRecords(LibraryStore& store) {
    PurgeReport report;
    for (const std::string& library : store.ListLibraries(true)) {
        int removed = 0;
        if (store.PurgeLibrary(library, &removed)) {
            report.removed += removed;
        } else {
            report.failures.push_back("无法清除库 " + library + "：" + store.LastErrorText());
        }
    }
    return report;
}

}  // namespace proseloom
