#include "embedded_erp/server_side.h"

#include "embedded_erp/column_sizes.h"
#include "embedded_erp/db_users.h"
#include "embedded_erp/param_functions.h"
#include "embedded_erp/procedures.h"
#include "embedded_erp/settings.h"

namespace qk::embedded_erp {

void InstallFunctions(sqlite3* db) {
  InstallParamFunctions(db);
  InstallColumnSizeFunctions(db);
}

db::sqlite::ServerExtensions MakeServerExtensions() {
  db::sqlite::ServerExtensions extensions;
  extensions.authenticate = &Authenticate;
  extensions.install_functions = &InstallFunctions;
  extensions.time_zone = [](sqlite3* db) { return Setting(db, kTimeZone); };
  // The ERP's procedures, by the upper-case name a "begin … end;" block calls
  // them with.
  AddProcedures(extensions);
  return extensions;
}

}  // namespace qk::embedded_erp
