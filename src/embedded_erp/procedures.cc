/*
 * Maps the two procedure names that a block calls to their C++ implementations. It also decides,
 * from the USER_PROCEDURES dictionary, whether a named procedure is installed.
 */
#include "embedded_erp/procedures.h"

namespace qk::embedded_erp {

void AddProcedures(db::sqlite::ServerExtensions& extensions) {
  extensions.procedures["IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB"] = &ImportarPedidoWeb;
  extensions.procedures["P_QK_CACELA_NF"] = &CancelarNotaFiscal;
  extensions.procedure_installed = &ProcedureInstalled;
}

bool ProcedureInstalled(sqlite3* db, const std::string& name) {
  sqlite3_stmt* st = nullptr;
  // A database made before the dictionary existed has every procedure.
  if (sqlite3_prepare_v2(db,
                         "SELECT 1 FROM USER_PROCEDURES WHERE OBJECT_NAME || "
                         "COALESCE('.' || PROCEDURE_NAME, '') = ?",
                         -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return true;
  }
  // The concatenation matches "PKG.PROC" against OBJECT_NAME, '.' and PROCEDURE_NAME, and matches
  // a bare "PROC" against a row whose PROCEDURE_NAME is NULL.
  sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

}  // namespace qk::embedded_erp
