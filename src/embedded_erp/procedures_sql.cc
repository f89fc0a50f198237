/*
 * Runs SQL on a raw SQLite connection: Prepare binds database-layer values to ?1, ?2 … and Column
 * reads each result column back into a db::Value, and Rows and Run both build on them. Every
 * failure is thrown through ThrowSqliteError with the SQL text. Now and Today read the database
 * clock in the zone of the stored TIME_ZONE setting. NextNumber combines the QKCONSUM counter with
 * the largest number already taken, returns the result and stores that result plus one.
 */
#include "embedded_erp/procedures_sql.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <variant>

#include "base/date_time.h"
#include "db/sqlite/database_clock.h"
#include "db/sqlite/errors.h"
#include "embedded_erp/settings.h"

namespace qk::embedded_erp::erp_sql {
namespace {

// Deleter for Stmt, so the statement is finalized on every exit path, including a throw during
// binding or stepping.
struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, Finalize>;

Stmt Prepare(sqlite3* db, std::string_view sql, std::initializer_list<db::Value> args) {
  sqlite3_stmt* raw = nullptr;
  // Passing the byte length lets `sql` be a string_view without a terminator; only its first
  // statement is prepared, since the tail pointer is ignored.
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  if (rc != SQLITE_OK) db::sqlite::ThrowSqliteError(db, rc, std::string(sql));
  Stmt stmt(raw);
  // SQLite parameters are 1-based, so index is raised before each bind and the first argument goes
  // to ?1.
  int index = 0;
  for (const db::Value& v : args) {
    ++index;
    std::visit(
        [&](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          // monostate binds NULL; whatever alternative is left after the integer, double and
          // string ones reaches the final else and is bound as formatted date-time text.
          if constexpr (std::is_same_v<T, std::monostate>)
            sqlite3_bind_null(raw, index);
          else if constexpr (std::is_same_v<T, int64_t>)
            sqlite3_bind_int64(raw, index, x);
          else if constexpr (std::is_same_v<T, double>)
            sqlite3_bind_double(raw, index, x);
          else if constexpr (std::is_same_v<T, std::string>)
            sqlite3_bind_text(raw, index, x.data(), static_cast<int>(x.size()), SQLITE_TRANSIENT);
          else {
            // `text` is a local, so SQLITE_TRANSIENT makes SQLite copy it before it is destroyed
            // at the end of this branch.
            const std::string text = format_sql_datetime(x);
            sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
          }
        },
        v);
  }
  return stmt;
}

db::Value Column(sqlite3_stmt* s, int c) {
  // Chosen by the storage class in the current row: TEXT and BLOB both fall to default. The text
  // pointer is fetched before the byte count, the order SQLite asks for, so the length matches the
  // converted text.
  switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
      return static_cast<int64_t>(sqlite3_column_int64(s, c));
    case SQLITE_FLOAT:
      return sqlite3_column_double(s, c);
    case SQLITE_NULL:
      return {};
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, c)));
    }
  }
}

// Reads TIME_ZONE on every call. For Today the civil year, month and day are rebuilt alone, so
// 14:30:05 becomes 00:00:00 of the same day.
std::string Format(sqlite3* db, bool with_time) {
  const DateTime now = db::sqlite::DatabaseClock(Setting(db, kTimeZone)).Now();
  const CivilTime c = now.civil();
  return format_sql_datetime(with_time ? now : DateTime::from_civil({c.year, c.month, c.day}));
}

}  // namespace

// The column count is read once; an empty result gives an empty vector, and the Stmt frees the
// statement on return or throw.
std::vector<Row> Rows(sqlite3* db, std::string_view sql, std::initializer_list<db::Value> args) {
  const Stmt stmt = Prepare(db, sql, args);
  std::vector<Row> rows;
  const int columns = sqlite3_column_count(stmt.get());
  for (;;) {
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) break;
    // Any step result other than ROW or DONE throws, and the rows gathered so far are dropped.
    if (rc != SQLITE_ROW) db::sqlite::ThrowSqliteError(db, rc, std::string(sql));
    Row row;
    for (int c = 0; c < columns; ++c) row.push_back(Column(stmt.get(), c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Rows are stepped over and discarded. sqlite3_changes64 reports the latest INSERT, UPDATE or
// DELETE on the connection, so a statement that changes nothing returns an earlier count.
int64_t Run(sqlite3* db, std::string_view sql, std::initializer_list<db::Value> args) {
  const Stmt stmt = Prepare(db, sql, args);
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) db::sqlite::ThrowSqliteError(db, rc, std::string(sql));
  return sqlite3_changes64(db);
}

std::string Now(sqlite3* db) { return Format(db, true); }
std::string Today(sqlite3* db) { return Format(db, false); }

// `counter` is pasted into the SQL as a column name. Example: stored 5, max taken 7 gives next =
// max(5, 8) = 8, and the counter becomes 9; a NULL counter with nothing taken gives 1 and stores
// 2.
int64_t NextNumber(sqlite3* db, const char* counter, const char* max_taken_sql) {
  const std::string column = counter;
  const auto stored = Rows(db, "SELECT " + column + " FROM QKCONSUM");
  const auto taken = Rows(db, max_taken_sql);
  int64_t next = 1;
  if (!stored.empty() && !db::is_null(stored[0][0])) next = db::value_as_integer(stored[0][0]);
  if (!taken.empty() && !db::is_null(taken[0][0]))
    next = std::max(next, db::value_as_integer(taken[0][0]) + 1);
  // Only a table with no row at all gets an INSERT; a NULL counter in an existing row goes through
  // the UPDATE.
  if (stored.empty()) {
    Run(db, "INSERT INTO QKCONSUM (CHAVE, " + column + ") VALUES (1, ?1)", {next + 1});
  } else {
    // Without a WHERE clause, this sets the column in every row of QKCONSUM.
    Run(db, "UPDATE QKCONSUM SET " + column + " = ?1", {next + 1});
  }
  return next;
}

}  // namespace qk::embedded_erp::erp_sql
