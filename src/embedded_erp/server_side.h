// What the embedded ERP puts behind every SQLite connection of the database
// layer: logins, the ERP's SQL functions and its procedures.
#pragma once

#include "db/sqlite/server_extensions.h"

namespace qk::embedded_erp {

// Registers every SQL function of the ERP on one connection.
void InstallFunctions(sqlite3* db);

// The extensions as one value; Install() (install.h) registers them for the
// process.
db::sqlite::ServerExtensions MakeServerExtensions();

}  // namespace qk::embedded_erp
