/*
 * Removes the item rows of one ERP order from QKPEDI with a single DELETE on the DAO's connection.
 */
#include "orders/itens_pedido_dao.h"

namespace qk {

void TItensPedidoDAO::Deletar(double pNumPed) {
  ScopedQuery qry(*FConexaoBancoDados);
  qry->Close();
  qry->Clear();
  qry->Add("DELETE ");
  qry->Add("FROM QKPEDI ");
  qry->Add("WHERE 1=1 ");
  qry->Add("  AND QKPEDI.NUMPED = :NUMPED ");
  qry->SetDouble("NUMPED", pNumPed);
  qry->Execute();
}

}  // namespace qk
