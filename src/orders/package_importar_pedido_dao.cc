/*
 * Runs the ERP's import procedure for one web order in a begin…end block. It binds the web number,
 * the service's integrator code and the seller given to the constructor.
 */
#include "orders/package_importar_pedido_dao.h"

#include "orders/pedido_dao.h"

namespace qk {

void TPackageImportarPedidoDAO::ExecutarPackage() {
  ScopedQuery q(*FConexaoBancoDados);
  q->Close();
  q->Clear();
  q->Add("begin ");
  q->Add("-- Call the procedure ");
  q->Add("  importarvendas.importar_pedido_web(:NUMPEDWEB, :INTEGRADORA , :CODUSUR ); ");
  q->Add("end; ");
  q->SetDouble("NUMPEDWEB", FNumPedWeb);
  q->SetDouble("INTEGRADORA", static_cast<double>(kIntegradora));
  q->SetInteger("CODUSUR", FCodUsur);
  q->Execute();
}

}  // namespace qk
