#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace proseloom {

// One prepared statement, finalized on destruction. Values are always bound, never spliced.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when preparing failed (the error is in the connection).
    bool Ok() const { return m_stmt != nullptr; }

    // Binders for parameter index from 1; false on failure.
    bool Bind(int index, std::int64_t value);
    bool Bind(int index, std::string_view text);
    bool BindBlob(int index, std::string_view bytes);

    // One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Steps until done; true when the statement finished without error.
    bool Run();
    // Resets for another run with new bindings.
    void Reset();

    std::int64_t ColumnInt(int column) const;
    std::string ColumnText(int column) const;
    std::string_view ColumnTextView(int column) const;  // valid until the next step
    std::string ColumnBlob(int column) const;
    bool ColumnIsNull(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless Commit succeeded.
class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3* db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool Began() const { return m_began; }
    bool Commit();

private:
    sqlite3* m_db;
    bool m_began = false;
    bool m_done = false;
};

// Runs SQL without results (DDL, pragmas); true on success.
bool ExecSql(sqlite3* db, std::string_view sql);

// How long every connection waits for another one's transaction before it fails as busy.
inline constexpr int kBusyTimeoutMs = 3000;

// The connection's last error in the program's words (SQLite's own texts are English); a failure
// of the file system adds the file and the system's reason.
std::string SqliteErrorText(sqlite3* db);
// The same for an error code alone.
std::string SqliteErrorText(int code);

}  // namespace proseloom
