/*
 * Creates the embedded ERP's schema in one transaction. The options are checked and normalized
 * before anything is written, and the column-size functions are installed before the schema SQL
 * runs.
 */
#include "embedded_erp/column_sizes.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/schema_sql.h"
#include "embedded_erp/settings.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp {

void CreateSchema(sqlite3* db, const SchemaOptions& options) {
  SchemaOptions checked = options;
  CheckSchemaOptions(checked);
  InstallColumnSizeFunctions(db);
  InstallColumnSizeFunctionsEverywhere();
  Exec(db, "BEGIN");
  try {
    Exec(db, kSchemaSql);
    StoreSchemaOptions(db, checked);
    CreateColumnSizeTriggers(db);
    Exec(db, "COMMIT");
  } catch (...) {
    // Called directly rather than through Exec, so a failing rollback cannot throw over the
    // original exception, which is rethrown.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace qk::embedded_erp
