#include "embedded_erp/procedures.h"

namespace qk::embedded_erp {

void AddProcedures(db::sqlite::ServerExtensions& extensions) {
  extensions.procedures["IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB"] = &ImportarPedidoWeb;
  extensions.procedures["P_QK_CACELA_NF"] = &CancelarNotaFiscal;
}

}  // namespace qk::embedded_erp
