/*
 * Reads one ERP order's posting code by ERP number and/or web number into r.Dados. Before reading,
 * it checks in turn for no row, more than one row and a null code.
 */
#include "tracking/retorno_postagem.h"

#include "db/connection.h"
#include "status/exceptions.h"
#include "tracking/consulta_pedido.h"

namespace qk::tracking {

void PesquisarRetornoPostagem(TResultadoRetornoPostagem& r, double pNumPed, double pNumPedWeb) {
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  query->Add("SELECT QKPEDC.NUMPED ");
  query->Add("      ,QKPEDC.NUMPEDWEB ");
  query->Add("      ,QKPEDC.CODPOSTAGEM ");
  query->Add("FROM QKPEDC ");
  query->Add("WHERE 1=1 ");
  FiltroNumero(*query, "  AND QKPEDC.NUMPEDWEB = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
  FiltroNumero(*query, "  AND QKPEDC.NUMPED = :NUMPED ", "NUMPED", pNumPed);
  query->Open();
  if (query->IsEmpty()) throw ERequisicaoSemDados();
  // With no integrator condition, one web number can match orders of several integrators and land
  // here.
  if (query->RecordCount() > 1) throw EFiltroMaisDeUmPedidoRetornado();
  if (query->IsNull("CODPOSTAGEM")) throw EPostagemNaoInformada();
  TRetornoPostagem& postagem = r.Dados.emplace();
  postagem.numero_pedido_kelvora = query->AsFloat("NUMPED");
  postagem.numero_pedido_cliente = query->AsFloat("NUMPEDWEB");
  postagem.codigo_postagem = query->AsString("CODPOSTAGEM");
}

}  // namespace qk::tracking
