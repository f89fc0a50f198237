#include "embedded_erp/server_side.h"

#include "embedded_erp/db_users.h"
#include "embedded_erp/param_functions.h"

namespace qk::embedded_erp {

void InstallFunctions(sqlite3* db) { InstallParamFunctions(db); }

db::sqlite::ServerExtensions MakeServerExtensions() {
  db::sqlite::ServerExtensions extensions;
  extensions.authenticate = &Authenticate;
  extensions.install_functions = &InstallFunctions;
  // The ERP's procedures, by the upper-case name a "begin … end;" block calls
  // them with. They come with the order operations:
  //   "IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB" (web order number, integrator, seller)
  //     turns a temporary order into an ERP order;
  //   "P_QK_CACELA_NF" (employee, sales transaction, reason, in/out message)
  //     cancels an invoiced order.
  return extensions;
}

}  // namespace qk::embedded_erp
