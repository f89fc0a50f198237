// SQLite failures as Oracle errors.
#pragma once

#include <string>

#include <sqlite3.h>

namespace qk::db::sqlite {

// Throws the EOraError that Oracle would raise for SQLite's failure `rc` on
// `db`: ORA-00001 for a unique key, ORA-01400 for a NULL in a required
// column, ORA-00942/ORA-00904 for unknown tables and columns, the code
// carried by an "ORA-nnnnn: " message of our functions, and so on.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int rc, const std::string& context = "");

}  // namespace qk::db::sqlite
