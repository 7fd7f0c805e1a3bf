/*
 * Thin owning wrappers over the SQLite C API. SqliteStatement prepares one statement and guards
 * every bind and step against a failed prepare. SqliteTransaction starts BEGIN IMMEDIATE and rolls
 * back on destruction unless Commit succeeded; ExecSql runs a one-off statement to completion. The
 * SqliteErrorText overloads turn result codes into the program's messages, adding file and system
 * details for file-system failures.
 */
#include "core/library/sqlite_statement.h"

#include <sqlite3.h>

#include <cstring>

namespace proseloom {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    // The size is passed, so sql need not be NUL-terminated; only the first statement in it is
    // prepared.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        // With m_stmt null, Ok() is false and every binder and Step fail without touching a
        // handle.
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

bool SqliteStatement::Bind(int index, std::int64_t value) {
    return m_stmt && sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end right after Bind.
    return m_stmt && sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, std::string_view bytes) {
    return m_stmt && sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(),
                                         SQLITE_TRANSIENT) == SQLITE_OK;
}

// With no statement, Step reports SQLITE_MISUSE, which Run then treats as failure.
int SqliteStatement::Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }

bool SqliteStatement::Run() {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = Step();
    return rc == SQLITE_DONE;
}

void SqliteStatement::Reset() {
    if (!m_stmt) return;
    sqlite3_reset(m_stmt);
    // Bindings are cleared after the reset, so a parameter not bound again on the next run is NULL
    // rather than the old value.
    sqlite3_clear_bindings(m_stmt);
}

// The Column readers assume the last Step returned SQLITE_ROW.
std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    return std::string(ColumnTextView(column));
}

std::string_view SqliteStatement::ColumnTextView(int column) const {
    const auto* text = sqlite3_column_text(m_stmt, column);
    // A NULL column gives an empty view, the same as empty text; use ColumnIsNull to tell them
    // apart.
    if (!text) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

std::string SqliteStatement::ColumnBlob(int column) const {
    const void* data = sqlite3_column_blob(m_stmt, column);
    if (!data) return {};
    return {static_cast<const char*>(data),
            static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

bool SqliteStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(sqlite3* db) : m_db(db) {
    // IMMEDIATE takes the write lock at the start, so a busy database fails here rather than
    // halfway through the writes.
    m_began = ExecSql(db, "BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    // The rollback result is ignored; destruction cannot report it.
    if (m_began && !m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteTransaction::Commit() {
    // Commit works once; a second call, or a call after a failed BEGIN, returns false.
    if (!m_began || m_done) return false;
    m_done = ExecSql(m_db, "COMMIT");
    return m_done;
}

bool ExecSql(sqlite3* db, std::string_view sql) {
    SqliteStatement statement(db, sql);
    return statement.Ok() && statement.Run();
}

std::string SqliteErrorText(int code) {
    // Masking keeps the primary code, so an extended code such as an I/O subtype maps to its
    // primary message.
    switch (code & 0xFF) {
        case SQLITE_OK:
            return "没有错误";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:
            return "库文件正被其他程序使用，请稍后再试";
        case SQLITE_READONLY:
            return "库文件只能读，不能写入";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "没有权限读写库文件";
        case SQLITE_CANTOPEN:
            return "无法打开库文件";
        case SQLITE_IOERR:
            return "读写库文件时出错";
        case SQLITE_FULL:
            return "磁盘已满，库文件写不进去";
        case SQLITE_CORRUPT:
            return "库文件已损坏";
        case SQLITE_NOTADB:
            return "不是库文件，或库文件已损坏";
        case SQLITE_NOMEM:
            return "内存不足";
        case SQLITE_TOOBIG:
            return "内容太大，库文件存不下";
        case SQLITE_CONSTRAINT:
            return "记录与库文件中已有的记录冲突";
        case SQLITE_RANGE:
        case SQLITE_MISMATCH:
        case SQLITE_MISUSE:
            return "程序对库文件的操作有误";
        case SQLITE_INTERRUPT:
        case SQLITE_ABORT:
            return "库文件操作被中止";
        default:
            return "库文件的结构不对或操作失败";
    }
}

std::string SqliteErrorText(sqlite3* db) {
    // The extended code is needed to tell a moved database apart from a plain read-only one.
    const int code = sqlite3_extended_errcode(db);
    // A file moved or deleted under an open connection reads as "read-only" to SQLite.
    std::string text =
        code == SQLITE_READONLY_DBMOVED ? "库文件已被移走或删除" : SqliteErrorText(code);
    // Failures of the file system get the file and, when SQLite kept it, the system's reason.
    const int system = sqlite3_system_errno(db);
    const int primary = code & 0xFF;
    const bool fileProblem = primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                             primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                             primary == SQLITE_PERM;
    if (fileProblem) {
        const char* file = sqlite3_db_filename(db, "main");
        if (file && *file) text += "：" + std::string(file);
        // strerror gives the system's own text for the errno SQLite recorded.
        if (system != 0) text += "（" + std::string(std::strerror(system)) + "）";
    }
    return text;
}

}  // namespace proseloom
