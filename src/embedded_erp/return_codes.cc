/*
 * Fills QKRETORNOIMPORTARVENDAS with one row per kReturnCodes entry through one reused prepared
 * insert.
 */
#include "embedded_erp/return_codes.h"

#include <string>

#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp {

void InsertReturnCodes(sqlite3* db) {
  Statement insert(db,
                   "INSERT INTO QKRETORNOIMPORTARVENDAS (CODRETORNO, TIPORETORNO, DESCRICAO) "
                   "VALUES (?1, ?2, ?3)");
  for (const auto& code : kReturnCodes) {
    // The kind char becomes a one-character string, so it binds as text.
    insert.Run(code.code, std::string(1, code.kind), code.description);
  }
}

}  // namespace qk::embedded_erp
