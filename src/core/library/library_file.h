#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/library/library_store.h"

struct sqlite3;

namespace proseloom {

// An open library file: the SQLite connection, its fields and the record-number map.
struct LibraryStore::Library {
    std::string name;
    sqlite3* db = nullptr;
    std::vector<FieldSpec> fields;
    std::vector<std::int64_t> bookmarks;  // record number - 1 -> bookmark (ascending)
    std::vector<char> deleted;            // parallel to bookmarks
    int current = 0;                      // current record number, 0 for none

    Library() = default;
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// Result of opening or creating a library file.
struct LibraryFileStatus {
    bool ok = false;
    int code = 0;
    std::string message;
};

// Column of field number (1-based).
std::string FieldColumn(int field);

// Memo and byte-string fields live in a second table "texts" keyed by bookmark, so listing the
// short fields of a large library never reads the long ones.
bool IsLongField(const FieldSpec& fieldDef);
// Table holding field number (1-based): "records" or "texts".
std::string FieldTable(const std::vector<FieldSpec>& fields, int field);
bool HasTextsTable(const std::vector<FieldSpec>& fields);

// Creates a new library file with the given fields (the file must not exist yet).
LibraryFileStatus CreateLibraryFile(const std::filesystem::path& path,
                                    const std::vector<FieldSpec>& fields);

// Opens an existing library file, checks it is one of ours and loads fields and bookmarks.
// readOnly opens it so that nothing can be written to it.
LibraryFileStatus OpenLibraryFile(const std::filesystem::path& path, LibraryStore::Library& lib,
                                  bool readOnly = false);

// Holds the exclusive lock of a library file while its files are moved, so no other process is
// inside a transaction on it; waits up to waitMs for one that is, then fails with SQLITE_BUSY.
// A file SQLite cannot lock for another reason (damaged, foreign) does not fail.
class LibraryFileLock {
public:
    LibraryFileLock(const std::filesystem::path& path, int waitMs);
    ~LibraryFileLock();
    LibraryFileLock(const LibraryFileLock&) = delete;
    LibraryFileLock& operator=(const LibraryFileLock&) = delete;

    const LibraryFileStatus& Status() const { return m_status; }

private:
    sqlite3* m_db = nullptr;
    bool m_locked = false;
    LibraryFileStatus m_status;
};

}  // namespace proseloom
