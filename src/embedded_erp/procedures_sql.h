// The SQL the embedded ERP's procedures and ERP-side actions run on their own
// connection: SQLite's dialect, positional binds ?1, ?2 …, rows read as the
// database layer's values. Failures are raised as Oracle errors.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace qk::embedded_erp::erp_sql {

using Row = std::vector<db::Value>;

// All rows of a query with its arguments bound in order.
std::vector<Row> Rows(sqlite3* db, std::string_view sql,
                      std::initializer_list<db::Value> args = {});
// Runs a statement without rows; the number of rows it changed.
int64_t Run(sqlite3* db, std::string_view sql, std::initializer_list<db::Value> args = {});

// The date and time of the database's clock (its TIME_ZONE setting), and
// the day alone, as the embedded ERP stores them ('YYYY-MM-DD HH:MM:SS').
std::string Now(sqlite3* db);
std::string Today(sqlite3* db);

// Hands out the next number of one of the ERP's counters in QKCONSUM
// (PROXNUMPED, PROXNUMTRANSVENDA …) and moves the counter on. Never a number
// already taken: at least one above `max_taken_sql` (a query of one value).
int64_t NextNumber(sqlite3* db, const char* counter, const char* max_taken_sql);

}  // namespace qk::embedded_erp::erp_sql
