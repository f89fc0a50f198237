// The embedded ERP keeps its columns to their declared sizes as Oracle does:
// a text longer than a VARCHAR2(n) or CHAR(n) column fails with ORA-12899, a
// value written to a NUMBER(p,s) column is rounded to s decimal places
// (halves away from zero) and fails with ORA-01438 when it then has more
// integer digits than p - s. Without this a value that production refuses
// or rounds would be stored here as it came.
//
// The checks are triggers in the database file, so that every path writing to
// it (the service's sessions, the ERP's procedures and actions, the demo
// generator) meets them: a BEFORE trigger checks sizes, an AFTER trigger
// rewrites a number that needs rounding. The triggers call SQL functions that
// InstallColumnSizeFunctions registers. Text sizes count bytes of UTF-8 or
// characters, as the schema's LENGTH_SEMANTICS setting says when the triggers
// are made (settings.h).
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
