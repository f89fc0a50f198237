/*
 * Checks and normalizes the schema options, writes them into EMBEDDED_ERP_SETTINGS, and reads one
 * setting back by name.
 */
#include "embedded_erp/settings.h"

#include "base/ascii.h"
#include "base/zone_rule.h"
#include "embedded_erp/procedures_sql.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {

void CheckSchemaOptions(SchemaOptions& options) {
  // Matching ignores case and stores the canonical spelling, so "char" becomes "CHAR".
  if (EqualsIgnoreCase(options.length_semantics, "BYTE")) {
    options.length_semantics = "BYTE";
  } else if (EqualsIgnoreCase(options.length_semantics, "CHAR")) {
    options.length_semantics = "CHAR";
  } else {
    throw Exception("embedded ERP: length semantics must be BYTE or CHAR, not '" +
                    options.length_semantics + "'");
  }
  // An empty zone is accepted without parsing; any other value must parse as a ZoneRule.
  if (!options.time_zone.empty() && !ZoneRule::Parse(options.time_zone)) {
    throw Exception("embedded ERP: time zone '" + options.time_zone +
                    "' is not a POSIX TZ string (such as <-03>3 or CET-1CEST,M3.5.0,M10.5.0/3)");
  }
}

// Never throws: a failed prepare (no settings table), no row or a NULL value all give "".
// Finalizing a null statement is a harmless no-op in SQLite.
std::string Setting(sqlite3* db, const char* name) {
  sqlite3_stmt* st = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, "SELECT VALUE FROM EMBEDDED_ERP_SETTINGS WHERE NAME = ?1", -1, &st,
                         nullptr) == SQLITE_OK) {
    // SQLITE_STATIC, so SQLite does not copy `name`, which must stay alive until the finalize
    // below.
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return value;
}

// Both writes go through erp_sql::Run, which throws on failure; inside CreateSchema's transaction
// that rolls the schema back.
void StoreSchemaOptions(sqlite3* db, const SchemaOptions& options) {
  const char* sql = "INSERT OR REPLACE INTO EMBEDDED_ERP_SETTINGS (NAME, VALUE) VALUES (?1, ?2)";
  erp_sql::Run(db, sql, {std::string(kLengthSemantics), options.length_semantics});
  erp_sql::Run(db, sql, {std::string(kTimeZone), options.time_zone});
}

}  // namespace qk::embedded_erp
