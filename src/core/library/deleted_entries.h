#pragma once
// The deleted entries of a store as the restore window lists them, and restoring one.

#include <cstdint>
#include <string>
#include <vector>

#include "core/library/library_store.h"
#include "core/library/tree_order.h"
#include "core/textio/status.h"
#include "core/textio/text_utils.h"  // SizeText, for the sizes of the listed entries

namespace proseloom {

// Characters of content a row shows.
inline constexpr int kDeletedPreviewChars = 500;

struct DeletedRow {
    DeletedEntry entry;          // name, record number, library, element type, bookmark
    std::uint64_t byteSize = 0;  // GB18030 bytes of the whole content
    std::string preview;         // the first kDeletedPreviewChars characters
    std::string problem;         // why the content could not be read (size and preview unknown)
};

// The records marked deleted in every library of the store (in the given order, else the store's
// order), reading only the preview and the size of each content; libraries that cannot be opened
// are listed in unreadable.
std::vector<DeletedRow> ListDeletedRows(LibraryStore& store,
                                        const std::vector<std::string>& libraries,
                                        std::vector<std::string>* unreadable = nullptr);

// What a restore does when a live entry of the library has the entry's name.
enum class RestoreClash {
    Refuse,  // the entry stays deleted; the status names the clash
    Rename,  // the entry comes back as name + kRestoredSuffix, or the next free name
};

// Restored under RestoreClash::Rename: "k (恢复)", then "k (恢复)1", "k (恢复)2", ...
inline constexpr std::string_view kRestoredSuffix = " (恢复)";

// Restores one deleted entry: found by its bookmark in its library, checked by name and mark;
// fails when it is gone (purged), renamed or no longer deleted, and when a live entry has its
// name unless clash is Rename (that failure's error number is EEXIST). On success
// entry.recordNumber is brought up to date, and entry.name is the name it came back under.
Status RestoreDeletedEntry(LibraryStore& store, DeletedEntry& entry,
                           RestoreClash clash = RestoreClash::Refuse);

// Restores many entries with one transaction per library, each checked as RestoreDeletedEntry
// checks it (an entry restored earlier in the call counts as live); one status per entry, in
// order.
std::vector<Status> RestoreDeletedEntries(LibraryStore& store, std::vector<DeletedEntry>& entries,
                                          RestoreClash clash = RestoreClash::Refuse);

// The entries whose name a live entry of their library has (or an entry before them in the list),
// by index: those a restore would refuse or rename.
std::vector<std::size_t> FindRestoreClashes(LibraryStore& store,
                                            const std::vector<DeletedEntry>& entries);

// "“L”库中已有同名的元素：k".
std::string RestoreClashText(LibraryKind kind, const DeletedEntry& entry);

// Where the whole content of a deleted entry is written for reading: dataFolder +
// "/已删除内容/" + kind word + "_" + the cleaned name + "的内容.txt", the name cut so the file name
// fits 255 bytes.
std::string DeletedContentPath(const std::string& dataFolder, LibraryKind kind,
                               std::string_view name);

struct PurgeReport {
    int removed = 0;                    // records removed for good
    std::vector<std::string> failures;  // libraries that could not be purged, with why
};

// Purges the records marked deleted from every library of the store (only on the user's
// request); a library that cannot be opened is listed and the others are still purged.
PurgeReport PurgeDeletedRecords(LibraryStore& store);

}  // namespace proseloom
