/*
 * Lists, restores and purges records that a library store marks deleted. A restore runs in two
 * passes. First, every entry is checked against its record by bookmark, name and mark. Then each
 * library with restorable entries is held once, and its entries are renamed where needed and
 * undeleted together by bookmark. Names of live entries are read per library, so clashes can be
 * refused or renamed, including clashes between entries of the same call.
 */
#include "core/library/deleted_entries.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_set>

#include "core/library/library_export.h"
#include "core/library/library_names.h"

namespace proseloom {

std::vector<DeletedRow> ListDeletedRows(LibraryStore& store,
                                        const std::vector<std::string>& libraries,
                                        std::vector<std::string>* unreadable) {
    // An empty list of libraries means every library the store lists.
    const std::vector<std::string> names =
        libraries.empty() ? store.ListLibraries(true) : libraries;
    std::vector<DeletedRow> rows;
    for (const std::string& library : names) {
        // A library that cannot be selected or listed goes into unreadable, when one is given, and
        // is skipped; the other libraries are still read.
        auto records = store.SelectLibrary(library) ? store.ListRecords() : std::nullopt;
        if (!records) {
            if (unreadable) unreadable->push_back(library);
            continue;
        }
        // Stores with four or more fields are read as element libraries; in any other store the
        // row's element type stays 0.
        const bool elements = store.FieldCount() >= 4;
        for (RecordSummary& record : *records) {
            if (!record.deleted) continue;
            DeletedRow row;
            row.entry = {std::move(record.name), record.recordNumber, library,
                         elements ? record.type : 0, record.bookmark};
            // Only a preview of field 2 is read, not the whole content. A failed read still gives
            // a row, with the store's error text in problem and a byteSize of 0.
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
    // A bookmark of 0 or less cannot name a record, so it counts as gone without a look-up.
    if (entry.bookmark <= 0 || !store.GoToBookmark(entry.bookmark)) return Status::Failure(gone);
    const int number = store.RecordNumber();
    const auto name = store.ReadTextField(1, number);
    if (!name) return Status::Failure(gone + store.LastErrorText());
    // A record under the bookmark that has another name is treated as gone, not as this entry.
    if (*name != entry.name) return Status::Failure(gone);
    if (!store.IsDeleted()) return Status::Failure("记录没有被删除：" + entry.name);
    return number;
}

// The names of the live entries of a library.
std::optional<std::unordered_set<std::string>> LiveNames(LibraryStore& store,
                                                         const std::string& library) {
    auto records = store.SelectLibrary(library) ? store.ListRecords() : std::nullopt;
    if (!records) return std::nullopt;
    std::unordered_set<std::string> names;
    for (RecordSummary& record : *records)
        if (!record.deleted) names.insert(std::move(record.name));
    return names;
}

LibraryKind KindOf(const LibraryStore& store) {
    return store.FieldCount() >= 4 ? LibraryKind::Element : LibraryKind::Template;
}

// Settles the names of one library's restorable entries (renaming where asked) and clears their
// marks in one transaction; entries that cannot come back get their status.
void RestoreInLibrary(LibraryStore& store, const std::string& library,
                      std::vector<DeletedEntry>& entries, const std::vector<std::size_t>& indices,
                      const std::vector<int>& numbers, RestoreClash clash,
                      std::vector<Status>& statuses) {
    // An unreadable library fails every one of its entries with the same message.
    auto live = LiveNames(store, library);
    if (!live) {
        for (const std::size_t i : indices)
            statuses[i] = Status::Failure("无法打开库：" + library + store.LastErrorText());
        return;
    }
    const LibraryKind kind = KindOf(store);
    std::vector<std::size_t> chosen;
    std::vector<std::pair<std::size_t, std::string>> renamed;  // index, old name
    for (const std::size_t i : indices) {
        DeletedEntry& entry = entries[i];
        // Each restored name is added to live below, so an entry whose name was restored earlier
        // in the call clashes with it. Example: under Rename, two deleted "k" with no live "k"
        // come back as "k" and as a renamed one.
        if (live->contains(entry.name)) {
            const std::string free =
                clash == RestoreClash::Rename
                    ? FreeEntryName(
                          entry.name, kRestoredSuffix,
                          [&](const std::string& n) { return store.NewRecordNameProblem(n); },
                          [&](const std::string& n) { return live->contains(n); })
                    : std::string();
            // An empty name, which Refuse always gives, leaves the entry deleted with error number
            // EEXIST.
            if (free.empty()) {
                statuses[i] = Status::Failure(RestoreClashText(kind, entry), EEXIST);
                continue;
            }
            // The new name is written while the record is still deleted; the undelete below is
            // what makes it live.
            if (!store.WriteTextField(1, free, numbers[i])) {
                statuses[i] = Status::Failure("恢复失败：" + entry.name + store.LastErrorText());
                continue;
            }
            renamed.emplace_back(i, entry.name);
            entry.name = free;
        }
        live->insert(entry.name);
        chosen.push_back(i);
    }
    std::vector<std::int64_t> bookmarks;
    for (const std::size_t i : chosen) bookmarks.push_back(entries[i].bookmark);
    if (bookmarks.empty()) return;
    // All chosen records of the library are undeleted in one call, and recordNumber is updated
    // only after that succeeds.
    if (store.UndeleteBookmarks(bookmarks)) {
        for (const std::size_t i : chosen) entries[i].recordNumber = numbers[i];
        return;
    }
    const std::string error = store.LastErrorText();
    // The records stay deleted: they keep the names they were deleted under.
    for (const auto& [i, old] : renamed)
        if (store.WriteTextField(1, old, numbers[i])) entries[i].name = old;
    // Every chosen entry fails together, including the ones that needed no rename.
    for (const std::size_t i : chosen)
        statuses[i] = Status::Failure("恢复失败：" + entries[i].name + error);
}

}  // namespace

std::string RestoreClashText(LibraryKind kind, const DeletedEntry& entry) {
    return "“" + entry.libraryName + "”库中已有同名的" + std::string(KindWord(kind)) + "：" +
           entry.name;
}

// Wraps the many-entry form in a one-element copy and copies it back, so the caller's entry
// receives the new name and record number.
Status RestoreDeletedEntry(LibraryStore& store, DeletedEntry& entry, RestoreClash clash) {
    std::vector<DeletedEntry> one{entry};
    Status status = RestoreDeletedEntries(store, one, clash).front();
    entry = one.front();
    return status;
}

std::vector<Status> RestoreDeletedEntries(LibraryStore& store, std::vector<DeletedEntry>& entries,
                                          RestoreClash clash) {
    std::vector<Status> statuses(entries.size());
    std::vector<int> numbers(entries.size(), 0);
    // Library -> the entries of it that can be restored; each library is written once.
    std::map<std::string, std::vector<std::size_t>> restorable;
    // Library and bookmark of each accepted entry. Every entry is checked before any is restored,
    // so a duplicate would also pass FindRestorable.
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
    // Libraries are handled in the map's name order, not in the order of the entries.
    for (const auto& [library, indices] : restorable) {
        const LibraryUse use = store.UseLibrary(library);  // no rename or delete meanwhile
        if (!use.Held()) {
            for (const std::size_t i : indices)
                statuses[i] =
                    Status::Failure("恢复失败：" + entries[i].name + store.LastErrorText());
            continue;
        }
        // Statuses of entries that meet no failure keep their default value.
        RestoreInLibrary(store, library, entries, indices, numbers, clash, statuses);
    }
    return statuses;
}

std::vector<std::size_t> FindRestoreClashes(LibraryStore& store,
                                            const std::vector<DeletedEntry>& entries) {
    // Live names are read once per library and cached. Each entry's name then joins its library's
    // set, so a later entry with the same name also counts as a clash.
    std::map<std::string, std::unordered_set<std::string>> live;
    std::vector<std::size_t> clashes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto known = live.find(entries[i].libraryName);
        if (known == live.end()) {
            // An unreadable library gives an empty set, so for that library only clashes within
            // the list itself are found.
            auto names = LiveNames(store, entries[i].libraryName);
            known = live.emplace(entries[i].libraryName,
                                 std::move(names).value_or(std::unordered_set<std::string>{}))
                        .first;
        }
        if (!known->second.insert(entries[i].name).second) clashes.push_back(i);
    }
    return clashes;
}

std::string DeletedContentPath(const std::string& dataFolder, LibraryKind kind,
                               std::string_view name) {
    std::string folder = dataFolder;
    // A slash is added only when the folder does not already end in one.
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string head = std::string(KindWord(kind)) + "_";
    const std::string tail = "的内容.txt";
    // The byte length of the fixed head and tail is passed, so the name is cut to leave room for
    // them.
    return folder + "已删除内容/" + head + FittingFileName(name, head.size() + tail.size()) + tail;
}

PurgeReport PurgeDeletedRecords(LibraryStore& store) {
    PurgeReport report;
    for (const std::string& library : store.ListLibraries(true)) {
        int removed = 0;
        // A failing library adds its error to failures and the loop goes on with the rest; removed
        // sums the counts of the libraries that succeeded.
        if (store.PurgeLibrary(library, &removed)) {
            report.removed += removed;
        } else {
            report.failures.push_back("无法清除库 " + library + "：" + store.LastErrorText());
        }
    }
    return report;
}

}  // namespace proseloom
