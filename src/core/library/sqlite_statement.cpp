#include "core/library/sqlite_statement.h"

#include <sqlite3.h>

namespace proseloom {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

bool SqliteStatement::Bind(int index, std::int64_t value) {
  return m_stmt && sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, std::string_view text) {
  return m_stmt && sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::BindBlob(int index, std::string_view bytes) {
  return m_stmt &&
         sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
}

int SqliteStatement::Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }

bool SqliteStatement::Run() {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = Step();
  return rc == SQLITE_DONE;
}

void SqliteStatement::Reset() {
  if (!m_stmt) return;
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int64(m_stmt, column);
}

std::string SqliteStatement::ColumnText(int column) const {
  return std::string(ColumnTextView(column));
}

std::string_view SqliteStatement::ColumnTextView(int column) const {
  const auto* text = sqlite3_column_text(m_stmt, column);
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
  m_began = ExecSql(db, "BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (m_began && !m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteTransaction::Commit() {
  if (!m_began || m_done) return false;
  m_done = ExecSql(m_db, "COMMIT");
  return m_done;
}

bool ExecSql(sqlite3* db, std::string_view sql) {
  SqliteStatement statement(db, sql);
  return statement.Ok() && statement.Run();
}

}  // namespace proseloom
