// The embedded ERP's own settings, kept in its database file
// (EMBEDDED_ERP_SETTINGS): what the ERP's Oracle database takes from its
// installation and its host.
//
// - LENGTH_SEMANTICS: BYTE (Oracle's default) or CHAR, how the size of a
//   text column is counted. Fixed when the schema is made, as an Oracle
//   column's is.
// - TIME_ZONE: the zone of the database's clock (SYSDATE, and the dates the
//   ERP's procedures stamp), as a POSIX TZ string ("<-03>3",
//   "CET-1CEST,M3.5.0,M10.5.0/3"); empty for the zone of the host that runs
//   the service. Read when a session logs in.
#pragma once

#include <sqlite3.h>

#include <string>

namespace qk::embedded_erp {

inline constexpr const char* kLengthSemantics = "LENGTH_SEMANTICS";
inline constexpr const char* kTimeZone = "TIME_ZONE";

struct SchemaOptions {
  std::string length_semantics = "BYTE";
  std::string time_zone;
};

// Raises qk::Exception naming the setting when `options` holds a value the
// embedded ERP cannot take; upper-cases the length semantics.
void CheckSchemaOptions(SchemaOptions& options);

// A setting's value, "" when it is not set (or the database was made before
// settings were kept).
std::string Setting(sqlite3* db, const char* name);

// Writes `options` into a schema made by CreateSchema.
void StoreSchemaOptions(sqlite3* db, const SchemaOptions& options);

}  // namespace qk::embedded_erp
