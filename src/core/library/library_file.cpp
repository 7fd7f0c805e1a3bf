/*
 * Creates and opens SQLite library files. A fields table lists each field's number, name, kind and
 * width. Short fields become columns f1, f2 and so on of records, beside a bookmark and a deleted
 * flag, and memo and bytes fields go into a texts table keyed by the same bookmark.
 * CreateLibraryFile builds this schema in one transaction and stamps the file, and OpenLibraryFile
 * checks the stamps before loading the field list, the bookmarks and the deleted flags into a
 * Library. LibraryFileLock holds an exclusive transaction on a file for as long as it lives.
 */
#include "core/library/library_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "core/library/sqlite_statement.h"
#include "core/textio/files.h"

namespace proseloom {

namespace {

// Marks our files so another SQLite database is told apart from a library.
constexpr int kApplicationId = 0x504C4C42;  // "PLLB"
// OpenLibraryFile refuses a file whose user_version is above this value and accepts this value or
// lower.
constexpr int kFormatVersion = 1;

// Every column is NOT NULL with a default, so a row inserted with only some columns set still has
// a value in each. Any kind not named here is stored as INTEGER.
const char* ColumnDeclaration(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
        case FieldKind::DateTime:
            return "TEXT NOT NULL DEFAULT ''";
        case FieldKind::Bytes:
            return "BLOB NOT NULL DEFAULT x''";
        case FieldKind::Single:
        case FieldKind::Double:
            return "REAL NOT NULL DEFAULT 0";
        default:
            return "INTEGER NOT NULL DEFAULT 0";
    }
}

// With longFields false this gives the short fields' columns, with true the memo and bytes fields'
// columns, each named by its field's position from 1. For fields Text, Memo, Integer, records gets
// f1 and f3 and texts gets f2. Each piece starts with ", " because it follows fixed columns.
std::string ColumnsSql(const std::vector<FieldSpec>& fields, bool longFields) {
    std::string sql;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (IsLongField(fields[i]) != longFields) continue;
        sql +=
            ", " + FieldColumn(static_cast<int>(i + 1)) + " " + ColumnDeclaration(fields[i].kind);
    }
    return sql;
}

// AUTOINCREMENT keeps SQLite from ever reusing a bookmark. The texts table is created only when at
// least one field is long.
bool CreateTables(sqlite3* db, const std::vector<FieldSpec>& fields) {
    return ExecSql(db,
                   "CREATE TABLE records(bookmark INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "deleted INTEGER NOT NULL DEFAULT 0" +
                       ColumnsSql(fields, false) + ")") &&
           (!HasTextsTable(fields) ||
            ExecSql(db, "CREATE TABLE texts(bookmark INTEGER PRIMARY KEY" +
                            ColumnsSql(fields, true) + ")"));
}

// Reads the connection's current error, so it must run before anything clears that error.
LibraryFileStatus Failure(sqlite3* db) { return {false, sqlite3_errcode(db), SqliteErrorText(db)}; }

LibraryFileStatus Failure(int code, std::string message) {
    return {false, code, std::move(message)};
}

// One statement is reset and rebound per field, numbered from 1 to match FieldColumn. It stops at
// the first failure.
bool WriteFieldList(sqlite3* db, const std::vector<FieldSpec>& fields) {
    SqliteStatement insert(db, "INSERT INTO fields(number, name, kind, width) VALUES(?, ?, ?, ?)");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        insert.Reset();
        if (!insert.Bind(1, static_cast<std::int64_t>(i + 1)) || !insert.Bind(2, fields[i].name) ||
            !insert.Bind(3, static_cast<std::int64_t>(fields[i].kind)) ||
            !insert.Bind(4, static_cast<std::int64_t>(fields[i].width)) || !insert.Run()) {
            return false;
        }
    }
    return true;
}

// The failure is taken before the transaction rolls back: the rollback clears the error.
LibraryFileStatus BuildSchema(sqlite3* db, const std::vector<FieldSpec>& fields) {
    SqliteTransaction transaction(db);
    bool ok = transaction.Began() &&
              ExecSql(db,
                      "CREATE TABLE fields(number INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                      "kind INTEGER NOT NULL, width INTEGER NOT NULL)") &&
              CreateTables(db, fields) && WriteFieldList(db, fields);
    // Only a Text first field gets an index, on column f1.
    if (ok && !fields.empty() && fields[0].kind == FieldKind::Text) {
        ok = ExecSql(db, "CREATE INDEX records_name ON records(" + FieldColumn(1) + ")");
    }
    // The stamps are set inside the same transaction, so a build that does not commit leaves a
    // file without them, which OpenLibraryFile then refuses.
    ok = ok && ExecSql(db, "PRAGMA application_id = " + std::to_string(kApplicationId)) &&
         ExecSql(db, "PRAGMA user_version = " + std::to_string(kFormatVersion)) &&
         transaction.Commit();
    return ok ? LibraryFileStatus{true} : Failure(db);
}

std::optional<std::int64_t> PragmaValue(sqlite3* db, const char* sql) {
    SqliteStatement statement(db, sql);
    if (!statement.Ok() || statement.Step() != SQLITE_ROW) return std::nullopt;
    return statement.ColumnInt(0);
}

LibraryFileStatus LoadFields(sqlite3* db, std::vector<FieldSpec>& fields) {
    SqliteStatement select(db, "SELECT number, name, kind, width FROM fields ORDER BY number");
    if (!select.Ok()) return Failure(db);
    int rc = 0;
    while ((rc = select.Step()) == SQLITE_ROW) {
        const auto kind = select.ColumnInt(2);
        // Numbers must run 1, 2, 3 with no gap or repeat: rows numbered 1 and 3 fail at the second
        // row, which expects 2. The check assumes fields starts empty, and kinds outside 0 to 9
        // also count as damage.
        if (select.ColumnInt(0) != static_cast<std::int64_t>(fields.size() + 1) || kind < 0 ||
            kind > 9) {
            return Failure(SQLITE_CORRUPT, "库文件的字段表已损坏");
        }
        fields.push_back({select.ColumnText(1), static_cast<FieldKind>(kind),
                          static_cast<int>(select.ColumnInt(3))});
    }
    if (rc != SQLITE_DONE) return Failure(db);
    if (fields.empty()) return Failure(SQLITE_CORRUPT, "库文件没有字段");
    return {true};
}

LibraryFileStatus LoadBookmarks(LibraryStore::Library& lib) {
    // Preparing with every field column proves the tables have the columns the field list names.
    for (std::size_t i = 1; i <= lib.fields.size(); ++i) {
        const int field = static_cast<int>(i);
        SqliteStatement probe(lib.db, "SELECT bookmark, " + FieldColumn(field) + " FROM " +
                                          FieldTable(lib.fields, field) + " LIMIT 0");
        if (!probe.Ok()) return Failure(lib.db);
    }
    SqliteStatement select(lib.db, "SELECT bookmark, deleted FROM records ORDER BY bookmark");
    if (!select.Ok()) return Failure(lib.db);
    int rc = 0;
    while ((rc = select.Step()) == SQLITE_ROW) {
        // bookmarks and deleted are parallel, one entry per records row in bookmark order.
        lib.bookmarks.push_back(select.ColumnInt(0));
        lib.deleted.push_back(select.ColumnInt(1) != 0 ? 1 : 0);
    }
    if (rc != SQLITE_DONE) return Failure(lib.db);
    return {true};
}

}  // namespace

LibraryStore::Library::~Library() { sqlite3_close(db); }

std::string FieldColumn(int field) { return "f" + std::to_string(field); }

bool IsLongField(const FieldSpec& fieldDef) {
    return fieldDef.kind == FieldKind::Memo || fieldDef.kind == FieldKind::Bytes;
}

std::string FieldTable(const std::vector<FieldSpec>& fields, int field) {
    return IsLongField(fields[static_cast<std::size_t>(field - 1)]) ? "texts" : "records";
}

bool HasTextsTable(const std::vector<FieldSpec>& fields) {
    for (const FieldSpec& fieldDef : fields) {
        if (IsLongField(fieldDef)) return true;
    }
    return false;
}

LibraryFileStatus CreateLibraryFile(const std::filesystem::path& path,
                                    const std::vector<FieldSpec>& fields) {
    // Exclusive creation: an existing file is never taken over (nor removed on failure below).
    Result<UniqueFd> made = CreateFileForWriting(path.string());
    if (!made) {
        return Failure(SQLITE_CANTOPEN,
                       "无法创建库文件：" + path.string() + "（" + made.Message() + "）");
    }
    // The device and inode of the new file are kept so that only this file is removed after a
    // failure.
    struct stat own {};
    const bool known = ::fstat(made->Get(), &own) == 0;
    *made = UniqueFd();
    sqlite3* db = nullptr;
    LibraryFileStatus status{true};
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        status = Failure(db);
    } else {
        // Readers of the new file (another program listing the libraries) are waited for.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        status = ExecSql(db, "PRAGMA synchronous = FULL") ? BuildSchema(db, fields) : Failure(db);
    }
    // A failed sqlite3_close leaves the connection open. sqlite3_close_v2 then releases it, and it
    // also closes the connection after any earlier failure.
    if (status.ok && sqlite3_close(db) != SQLITE_OK) status = Failure(db);
    if (!status.ok) sqlite3_close_v2(db);
    // When fstat failed, the file's identity is unknown and the file is left in place.
    if (!status.ok && known) {
        // Only the file made here goes: another program may have put its own in its place.
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == own.st_dev &&
            now.st_ino == own.st_ino) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            // The rollback journal beside the file is removed with it.
            std::filesystem::remove(path.string() + "-journal", ignored);
        }
    }
    return status;
}

LibraryFileStatus OpenLibraryFile(const std::filesystem::path& path, LibraryStore::Library& lib,
                                  bool readOnly) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // lib.db is set even when the open fails and is closed by Library's destructor.
    if (sqlite3_open_v2(path.c_str(), &lib.db, flags, nullptr) != SQLITE_OK) {
        return Failure(lib.db);
    }
    // Extended codes are off, so callers compare against plain codes such as SQLITE_BUSY.
    sqlite3_extended_result_codes(lib.db, 0);
    // The command line may write while the desktop program reads; wait briefly instead of failing.
    sqlite3_busy_timeout(lib.db, kBusyTimeoutMs);
    // A read-only connection writes nothing and so skips the synchronous setting.
    if (!readOnly && !ExecSql(lib.db, "PRAGMA synchronous = FULL")) return Failure(lib.db);
    const auto appId = PragmaValue(lib.db, "PRAGMA application_id");
    if (!appId) return Failure(lib.db);
    if (*appId != kApplicationId) return Failure(SQLITE_NOTADB, "不是本程序的库文件");
    const auto version = PragmaValue(lib.db, "PRAGMA user_version");
    if (!version) return Failure(lib.db);
    if (*version > kFormatVersion) return Failure(SQLITE_NOTADB, "库文件来自更新的版本");
    LibraryFileStatus status = LoadFields(lib.db, lib.fields);
    return status.ok ? LoadBookmarks(lib) : status;
}

LibraryFileLock::LibraryFileLock(const std::filesystem::path& path, int waitMs) {
    // The status starts out ok, so a file that cannot be opened leaves the lock ok but not held.
    m_status = {true};
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, waitMs);
    // BEGIN EXCLUSIVE waits up to waitMs for other connections before it gives up.
    m_locked = ExecSql(m_db, "BEGIN EXCLUSIVE");
    // A damaged or foreign file has no transaction to protect and may still be moved.
    const int code = sqlite3_errcode(m_db);
    if (!m_locked && (code == SQLITE_BUSY || code == SQLITE_LOCKED)) m_status = Failure(m_db);
}

LibraryFileLock::~LibraryFileLock() {
    // The exclusive transaction wrote nothing, so it is rolled back.
    if (m_locked) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

}  // namespace proseloom
