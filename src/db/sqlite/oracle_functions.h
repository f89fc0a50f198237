// Oracle's SQL functions as SQLite functions, for translated statements.
//
// Each follows Oracle: an empty text result is NULL; characters are Unicode
// code points; failures are SQLite errors whose message is Oracle's
// "ORA-nnnnn: text" (TO_NUMBER of a non-number gives ORA-01722, a scalar
// subquery with several rows ORA-01427).
#pragma once

#include <sqlite3.h>

namespace qk::db::sqlite {

// Registers QK_SYSDATE, QK_UPPER, QK_LOWER, QK_TRIM, QK_LTRIM, QK_RTRIM,
// QK_TRANSLATE, QK_REPLACE, QK_REGEXP_REPLACE, QK_TO_NUMBER, QK_TRUNC,
// QK_SUBSTR, QK_LENGTH, QK_ROUND, QK_ROWLIMIT and the aggregate QK_ONE_ROW.
// SYSDATE follows the clock of the database on `db` (ServerExtensions'
// time_zone); a zone it cannot read raises EOraError(1882).
void RegisterOracleFunctions(sqlite3* db);

}  // namespace qk::db::sqlite
