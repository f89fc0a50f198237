// The embedded ERP keeps its columns to their declared sizes as Oracle does:
// a text longer than a VARCHAR2(n) or CHAR(n) column fails with ORA-12899, a
// number with more integer digits than a NUMBER(p,s) column allows fails with
// ORA-01438. Without this a value that production refuses would be stored
// here without a word.
//
// The checks are triggers in the database file, so that every path writing to
// it (the service's sessions, the ERP actions, the demo generator) meets them;
// the triggers call two SQL functions that InstallColumnSizeFunctions
// registers. Sizes count characters (character length semantics), so a text
// the service cuts to n characters fits a column of n.
#pragma once

#include <sqlite3.h>

namespace qk::embedded_erp {

// The owner that errors name: "ERP"."TABLE"."COLUMN".
inline constexpr const char* kSchemaOwner = "ERP";

// Registers the check functions on `db`.
void InstallColumnSizeFunctions(sqlite3* db);

// Registers them on every connection this process opens from now on, so that
// a process that made a schema (the demo generator, tests) can write to it
// through any connection. Not for code in a library that may be unloaded.
void InstallColumnSizeFunctionsEverywhere();

// Adds the size triggers to every table of `db` that has a sized column.
void CreateColumnSizeTriggers(sqlite3* db);

}  // namespace qk::embedded_erp
