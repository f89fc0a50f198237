// The ERP's two stored procedures that the service calls, as the embedded
// ERP provides them to "begin … end;" blocks.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "db/sqlite/server_extensions.h"
#include "db/value.h"

namespace qk::embedded_erp {

// IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB(web order number, integrator, seller).
// Turns the temporary order (QKPEDCTEMP/QKPEDITEMP) into an ERP order with
// position "L": numbers it from the ERP's counter, copies its items, links
// the temporary header (NUMPED, IMPORTADO 'S', DTIMPORTACAO) and writes the
// return codes (header 1, items 26). When the order cannot be imported it
// writes nothing in the ERP and records why on the temporary order: the
// codes in CODRETORNO of the header and of each refused item, the reason in
// OBSERVACAO_QK. An order that the ERP already holds gets code 10. A missing
// temporary header, or wrong arguments, raise a database error.
void ImportarPedidoWeb(sqlite3* db, std::vector<db::Value>& args);

// P_QK_CACELA_NF(employee, sales transaction, reason, in/out message).
// Cancels the invoice of a sales transaction and its order: the invoice gets
// its cancellation date, the order and its items position "C", and the
// cancellation is recorded in QKNFCAN/QKNFCANITEM (routine 1305). The message
// answers "OK", or why the invoice cannot be cancelled (unknown or already
// cancelled invoice, a return against it, an order already dispatched or
// delivered, no employee or reason), in which case nothing is written.
void CancelarNotaFiscal(sqlite3* db, std::vector<db::Value>& args);

// Registers both under the names a block calls them by.
void AddProcedures(db::sqlite::ServerExtensions& extensions);

// Whether the database lists the procedure called `name` ("PKG.PROC" or
// "PROC") in its dictionary USER_PROCEDURES, as Oracle's does: deleting its
// row drops it, and a call then fails as on Oracle (PLS-00201).
bool ProcedureInstalled(sqlite3* db, const std::string& name);

}  // namespace qk::embedded_erp
