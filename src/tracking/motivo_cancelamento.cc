#include "db/connection.h"
#include "status/exceptions.h"
#include "tracking/consulta_pedido.h"
#include "tracking/retornos.h"

namespace qk::tracking {
namespace {

// The cancellations of the order: recorded with a web number, or found
// through the cancelled ERP order.
void Pedido(TResultadoRetornoMotivoCancelamento& r, double pNumPed, double pNumPedWeb) {
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  query->Add("SELECT NVL(QKNFCAN.NUMPEDRCA,0) AS NUMPEDWEB ");
  query->Add("      ,QKNFCAN.NUMPED ");
  query->Add("      ,QKNFCAN.MOTIVO ");
  query->Add("      ,QKNFCAN.DATACANC ");
  query->Add("FROM QKNFCAN ");
  query->Add("WHERE 1=1 ");
  FiltroNumero(*query, "  AND QKNFCAN.NUMPED = :NUMPED ", "NUMPED", pNumPed);
  FiltroNumero(*query, "  AND QKNFCAN.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
  query->Add("UNION ");
  query->Add("SELECT NVL(QKPEDC.NUMPEDRCA,0) AS NUMPEDWEB ");
  query->Add("      ,QKNFCAN.NUMPED ");
  query->Add("      ,QKNFCAN.MOTIVO ");
  query->Add("      ,QKNFCAN.DATACANC ");
  query->Add("FROM QKPEDC ");
  query->Add("    ,QKNFCAN ");
  query->Add("WHERE QKPEDC.NUMPED = QKNFCAN.NUMPED ");
  query->Add("  AND QKPEDC.CODFILIAL = QKNFCAN.CODFILIAL ");
  query->Add("  AND QKPEDC.POSICAO = 'C' ");
  FiltroNumero(*query, "  AND QKPEDC.NUMPED = :NUMPED ", "NUMPED", pNumPed);
  FiltroNumero(*query, "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
  query->Open();
  if (query->IsEmpty()) throw ERequisicaoSemDados();
  for (query->First(); !query->Eof(); query->Next()) {
    TRetornoMotivoCancelamento item;
    item.tipo_retorno = ENumTipoRetorno::Cabecalho;
    item.numero_pedido_ecommerce = query->AsFloat("NUMPEDWEB");
    item.numero_pedido_kelvora = query->AsFloat("NUMPED");
    item.mensagem = query->AsString("MOTIVO");
    item.data_cancelamento = query->AsDateTime("DATACANC");
    r.Dados.push_back(std::move(item));
  }
}

void Itens(TResultadoRetornoMotivoCancelamento& r, double pNumPed, double pNumPedWeb) {
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  query->Add("SELECT NVL(QKNFCAN.NUMPEDRCA,0) AS NUMPEDWEB ");
  query->Add("      ,QKNFCANITEM.NUMPED ");
  query->Add("      ,QKNFCANITEM.CODPROD ");
  query->Add("      ,QKNFCANITEM.MOTIVO ");
  query->Add("      ,QKNFCANITEM.DATACANC ");
  query->Add("FROM QKNFCAN ");
  query->Add("    ,QKNFCANITEM ");
  query->Add("WHERE 1=1 ");
  query->Add("  AND QKNFCAN.NUMPED = QKNFCANITEM.NUMPED ");
  FiltroNumero(*query, "  AND QKNFCANITEM.NUMPED = :NUMPED ", "NUMPED", pNumPed);
  FiltroNumero(*query, "  AND QKNFCAN.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
  query->Add("UNION ");
  query->Add("SELECT NVL(QKPEDC.NUMPEDRCA,0) AS NUMPEDWEB ");
  query->Add("      ,QKNFCANITEM.NUMPED ");
  query->Add("      ,QKNFCANITEM.CODPROD ");
  query->Add("      ,QKNFCANITEM.MOTIVO ");
  query->Add("      ,QKNFCANITEM.DATACANC ");
  query->Add("FROM QKNFCAN ");
  query->Add("    ,QKNFCANITEM ");
  query->Add("    ,QKPEDC ");
  query->Add("WHERE 1=1 ");
  query->Add("  AND QKNFCAN.NUMPED = QKNFCANITEM.NUMPED ");
  query->Add("  AND QKPEDC.NUMPED = QKNFCAN.NUMPED");
  query->Add("  AND QKPEDC.CODFILIAL = QKNFCAN.CODFILIAL");
  query->Add("  AND QKPEDC.POSICAO = 'C' ");
  FiltroNumero(*query, "  AND QKNFCANITEM.NUMPED = :NUMPED ", "NUMPED", pNumPed);
  FiltroNumero(*query, "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
  query->Open();
  if (query->IsEmpty()) throw ERequisicaoSemDados();
  for (query->First(); !query->Eof(); query->Next()) {
    TRetornoMotivoCancelamento item;
    item.tipo_retorno = ENumTipoRetorno::Item;
    item.numero_pedido_ecommerce = query->AsFloat("NUMPEDWEB");
    item.numero_pedido_kelvora = query->AsFloat("NUMPED");
    item.codigo_produto = static_cast<int32_t>(query->AsInteger("CODPROD"));
    item.mensagem = query->AsString("MOTIVO");
    item.data_cancelamento = query->AsDateTime("DATACANC");
    r.Dados.push_back(std::move(item));
  }
}

}  // namespace

void PesquisarRetornoMotivoCancelamento(TResultadoRetornoMotivoCancelamento& r, double pNumPed,
                                        double pNumPedWeb) {
  Pedido(r, pNumPed, pNumPedWeb);
  Itens(r, pNumPed, pNumPedWeb);
}

}  // namespace qk::tracking
