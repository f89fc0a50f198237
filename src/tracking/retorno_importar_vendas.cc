/*
 * Lists the return codes left on a web order's temporary records. One statement reads the
 * temporary header and a second reads its temporary items. For each row, the CODRETORNO text is
 * split into pieces, and each piece is looked up in the return-code table and appended to r.Dados.
 * The header's entries come before the items' ones, and each is added as soon as it is found. An
 * exception from a later lookup or from the item statement therefore leaves the earlier entries in
 * r.Dados. Every statement runs on its own scoped query from the result's connection.
 */
#include <string>

#include "db/connection.h"
#include "status/exceptions.h"
#include "tracking/consulta_pedido.h"
#include "tracking/lista_codigos.h"
#include "tracking/retornos.h"

namespace qk::tracking {
namespace {

// The import procedure's description of one code.
void AcrescentarCodigo(TResultadoRetornoImportarVendas& r, const std::string& peca,
                       double pNumPedWeb, bool importado, int32_t codigo_produto) {
  // A query of its own: this runs while ExpandirLinhas is walking the caller's cursor, and reusing
  // that query would reset the row it stands on.
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  query->Add("SELECT QKRETORNOIMPORTARVENDAS.CODRETORNO ");
  query->Add("      ,QKRETORNOIMPORTARVENDAS.TIPORETORNO ");
  query->Add("      ,QKRETORNOIMPORTARVENDAS.DESCRICAO ");
  query->Add("FROM QKRETORNOIMPORTARVENDAS ");
  query->Add("WHERE 1=1 ");
  query->Add("  AND QKRETORNOIMPORTARVENDAS.CODRETORNO = :CODRETORNO ");
  // The piece is converted to an integer for the bind, so a piece that is not one fails here
  // before the statement opens.
  query->SetInteger("CODRETORNO", CodigoComoInteiro(peca));
  query->Open();
  // A code absent from the table stops the whole search, and the entries already appended stay in
  // r.Dados.
  if (query->IsEmpty()) throw ECodigoRetornoNaoCadastrado(peca);

  TRetornoImportarVendas item;
  item.numero_pedido_ecommerce = pNumPedWeb;
  item.importado = importado;
  item.codigo_produto = codigo_produto;
  item.codigo_retorno = static_cast<int32_t>(query->AsInteger("CODRETORNO"));
  // Only 'C' marks a header code; any other text is taken as an item code.
  item.tipo_retorno =
      query->AsString("TIPORETORNO") == "C" ? ENumTipoRetorno::Cabecalho : ENumTipoRetorno::Item;
  item.mensagem = query->AsString("DESCRICAO");
  r.Dados.push_back(std::move(item));
}

// One item per distinct code of each row that has codes.
void ExpandirLinhas(TResultadoRetornoImportarVendas& r, db::Query& query, double pNumPedWeb,
                    bool com_produto) {
  for (query.First(); !query.Eof(); query.Next()) {
    // A row without codes adds nothing, though it still made its statement non-empty for the check
    // before this loop.
    if (query.IsNull("CODRETORNO")) continue;
    const bool importado = query.AsString("IMPORTADO") == "S";
    // The header statement selects no CODPROD column, so com_produto must be false for it; item
    // rows carry their product code.
    const int32_t produto = com_produto ? static_cast<int32_t>(query.AsInteger("CODPROD")) : 0;
    for (const std::string& peca : SepararCodigos(query.AsString("CODRETORNO")))
      AcrescentarCodigo(r, peca, pNumPedWeb, importado, produto);
  }
}

// Lines 4 to 8 of both statements: whether the ERP holds the order.
void AddImportadoExiste(db::Query& query) {
  query.Add("      ,CASE WHEN EXISTS((SELECT 1 ");
  query.Add("                         FROM QKPEDC ");
  query.Add("                         WHERE QKPEDC.NUMPEDWEB = QKPEDCTEMP.NUMPEDWEB ");
  query.Add("                           AND QKPEDC.INTEGRADORA = QKPEDCTEMP.INTEGRADORA ");
  query.Add("                       )) THEN ");
}

void Cabecalho(TResultadoRetornoImportarVendas& r, double pNumPedWeb) {
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  query->Add("--PEDIDOS TEMPORARIOS. ");
  query->Add("SELECT QKPEDCTEMP.NUMPEDWEB ");
  query->Add("      ,QKPEDCTEMP.CODRETORNO ");
  AddImportadoExiste(*query);
  query->Add("                 'S' ");
  query->Add("       ELSE ");
  query->Add("                 'N' ");
  query->Add("       END IMPORTADO ");
  query->Add("FROM QKPEDCTEMP ");
  query->Add("WHERE 1=1 ");
  query->Add("  AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  query->Add("  AND QKPEDCTEMP.NUMPEDWEB = :NUMPEDWEB ");
  // Only temporary orders of this service's integrator are seen.
  query->SetInteger("INTEGRADORA", kIntegradora);
  query->SetDouble("NUMPEDWEB", pNumPedWeb);
  query->Open();
  // No temporary header means the order is unknown, and nothing has been appended yet.
  if (query->IsEmpty()) throw ERequisicaoSemDados();
  ExpandirLinhas(r, *query, pNumPedWeb, /*com_produto=*/false);
}

void Itens(TResultadoRetornoImportarVendas& r, double pNumPedWeb) {
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  query->Add("SELECT QKPEDCTEMP.NUMPEDWEB ");
  query->Add("      ,QKPEDITEMP.CODPROD ");
  query->Add("      ,QKPEDITEMP.CODRETORNO ");
  AddImportadoExiste(*query);
  query->Add("                      'S' ");
  query->Add("       ELSE ");
  query->Add("                      'N' ");
  query->Add("       END IMPORTADO ");
  query->Add("FROM QKPEDCTEMP ");
  query->Add("    ,QKPEDITEMP ");
  query->Add("WHERE 1=1 ");
  // An inner join, so a header without temporary items fails below with ERequisicaoSemDados after
  // the header's codes were already appended.
  query->Add("  AND QKPEDCTEMP.NUMPEDWEB = QKPEDITEMP.NUMPEDWEB ");
  query->Add("  AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  query->Add("  AND QKPEDCTEMP.NUMPEDWEB = :NUMPEDWEB ");
  query->SetInteger("INTEGRADORA", kIntegradora);
  query->SetDouble("NUMPEDWEB", pNumPedWeb);
  query->Open();
  if (query->IsEmpty()) throw ERequisicaoSemDados();
  ExpandirLinhas(r, *query, pNumPedWeb, /*com_produto=*/true);
}

}  // namespace

void PesquisarRetornoImportarVendas(TResultadoRetornoImportarVendas& r, double pNumPedWeb) {
  // Header first: a missing header is reported before any item is read, and header codes precede
  // item codes in r.Dados.
  Cabecalho(r, pNumPedWeb);
  Itens(r, pNumPedWeb);
}

}  // namespace qk::tracking
