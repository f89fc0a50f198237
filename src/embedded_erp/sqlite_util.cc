/*
 * Implements Exec and the Statement and Connection wrappers, with every failure raised as
 * qk::Exception prefixed "embedded ERP: ". A Statement is prepared in its constructor and
 * finalized in its destructor. Run binds, then Execute steps to the end and resets; queries use
 * Bind, Step and Reset. Fail resets before throwing, so the statement can be used again.
 */
#include "embedded_erp/sqlite_util.h"

#include "status/exceptions.h"

namespace qk::embedded_erp {

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite allocates `error`; it is copied and freed before the throw, and sqlite3_errmsg stands
    // in when it is null.
    std::string message = error != nullptr ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    throw Exception("embedded ERP: " + message);
  }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // The message carries the SQL text so a bad statement can be found.
    throw Exception("embedded ERP: " + std::string(sqlite3_errmsg(db)) +
                    " in: " + std::string(sql));
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::BindNull(int index) { sqlite3_bind_null(stmt_, index); }

void Statement::BindInt(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::BindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }

void Statement::BindText(int index, std::string_view value) {
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

void Statement::Execute() {
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
  }
  // The reset after success keeps the old bindings; Run rebinds every argument anyway.
  if (rc != SQLITE_DONE) Fail();
  sqlite3_reset(stmt_);
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Fail is [[noreturn]], so no return value is needed after it.
  Fail();
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // Unlike the reset in Execute, this also sets every parameter back to NULL.
  sqlite3_clear_bindings(stmt_);
}

bool Statement::ColumnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::ColumnText(int column) const {
  const auto* text = sqlite3_column_text(stmt_, column);
  // A NULL column gives "", so callers tell NULL from empty text with ColumnIsNull.
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

void Statement::Fail() const {
  // The message is read before the reset, which can change the connection's error state.
  std::string message = sqlite3_errmsg(db_);
  std::string sql = sqlite3_sql(stmt_) != nullptr ? sqlite3_sql(stmt_) : "";
  sqlite3_reset(stmt_);
  throw Exception("embedded ERP: " + message + " in: " + sql);
}

// A default Connection holds null, and closing null is a no-op. close_v2 delays the real close
// until its statements are finalized.
Connection::~Connection() { sqlite3_close_v2(db_); }

}  // namespace qk::embedded_erp
