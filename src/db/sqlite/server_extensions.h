// What the embedded ERP adds to every SQLite connection: the server side that
// the ERP's Oracle database provides (logins, functions, procedures).
//
// The embedded ERP registers one ServerExtensions for the process at start-up
// (embedded_erp::Install()); the SQLite backend consults it on every connect
// and for every PL/SQL block.
//
// Naming: a package-qualified function call in SQL, PKG.FN(...), is translated
// into the SQLite function PKG__FN(...) (two underscores, upper case), which
// `install_functions` registers. A procedure called from a "begin … end;"
// block is found by its upper-case name as written ("IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB",
// "P_QK_CACELA_NF").
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "db/value.h"

namespace qk::db::sqlite {

// Positional arguments of a procedure call; the procedure may write the ones
// that stand for in/out binds (the backend copies them back to the binds).
using Procedure = std::function<void(sqlite3* db, std::vector<Value>& args)>;

struct ServerExtensions {
  // After the database file is opened: checks the user and password and
  // throws db::EOraError(1017, "invalid username/password; logon denied")
  // when they do not match.
  std::function<void(sqlite3* db, const std::string& user, const std::string& password)>
      authenticate;
  // Once per connection: registers the ERP's SQL functions.
  std::function<void(sqlite3* db)> install_functions;
  // Procedures by upper-case name.
  std::map<std::string, Procedure> procedures;
  // The time zone of the database's clock on `db` as a POSIX TZ string, ""
  // for this host's zone (absent: likewise); see database_clock.h.
  std::function<std::string(sqlite3* db)> time_zone;
  // Whether the database on `db` has the procedure `name` installed (absent:
  // every procedure above is).
  std::function<bool(sqlite3* db, const std::string& name)> procedure_installed;
};

void SetServerExtensions(ServerExtensions extensions);
const ServerExtensions& GetServerExtensions();

}  // namespace qk::db::sqlite
