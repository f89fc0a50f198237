/*
 * Reports where one order stands in two steps. First TPedidoDAO decides the situation. Then a
 * statement builder for that situation fills one query, and a matching reader turns its current
 * row after Open into the single TSituacaoPedido of r.Dados. Each builder pairs with one reader
 * that asks for columns by the names that builder selects, so a change to one must be mirrored in
 * the other. All builders but Cancelado limit orders to this service's integrator, and Temporario
 * filters by web number alone.
 */
#include "tracking/situacao_pedido.h"

#include "db/connection.h"
#include "orders/pedido_dao.h"
#include "status/exceptions.h"
#include "tracking/consulta_pedido.h"

namespace qk::tracking {
namespace {

// The ERP-number and web-number filters of a detail statement, each only
// when its number is given.
void Filtros(db::Query& query, double pNumPed, double pNumPedWeb, const char* linha_numped,
             const char* linha_numpedweb) {
  // The ERP number's condition goes in before the web number's; when both are given, both must
  // hold.
  FiltroNumero(query, linha_numped, "NUMPED", pNumPed);
  FiltroNumero(query, linha_numpedweb, "NUMPEDWEB", pNumPedWeb);
}

// Web number only, also when it is 0.
void Temporario(db::Query& query, double pNumPedWeb) {
  // A temporary order has no ERP number yet, so pNumPed is not used here at all.
  query.Add("--PEDIDOS TEMPORARIOS. ");
  query.Add("SELECT QKPEDCTEMP.IMPORTADO ");
  query.Add("      ,QKPEDCTEMP.NUMPEDWEB ");
  query.Add("      ,QKPEDCTEMP.OBSERVACAO_QK ");
  query.Add("      ,QKPEDCTEMP.CODCLI ");
  // TRUNC drops the time of day, so the date reported is midnight of that day.
  query.Add("      ,TRUNC(QKPEDCTEMP.DATA) AS DATA ");
  query.Add("      ,TRUNC(QKPEDCTEMP.DTIMPORTACAO) AS DTIMPORTACAO ");
  query.Add("FROM QKPEDCTEMP ");
  query.Add("WHERE 1=1 ");
  query.Add("  AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  query.Add("  AND QKPEDCTEMP.NUMPEDWEB = :NUMPEDWEB ");
  query.SetInteger("INTEGRADORA", kIntegradora);
  query.SetDouble("NUMPEDWEB", pNumPedWeb);
}

void LerTemporario(const db::Query& query, TSituacaoPedido& s) {
  s.numero_pedido_ecommerce = query.AsFloat("NUMPEDWEB");
  s.codigo_cliente = static_cast<int32_t>(query.AsInteger("CODCLI"));
  // Waiting only when IMPORTADO is 'N' and OBSERVACAO_QK is null. 'N' with an observation, or any
  // other IMPORTADO value, is an import error whose message is the observation, or a fixed text
  // when there is none.
  if (query.AsString("IMPORTADO") == "N" && query.IsNull("OBSERVACAO_QK")) {
    s.status = ENumStatusPedido::Aguardando_Importacao;
    s.mensagem = "Pedido aguardando importação.";
    s.data = query.AsDateTime("DATA");
  } else {
    // No date is set on this branch, so s.data keeps the value of the freshly emplaced item.
    s.status = ENumStatusPedido::Erro_Importacao;
    s.mensagem = query.IsNull("OBSERVACAO_QK")
                     ? "Não foi gravado o motivo do pedido não ter sido importado."
                     : query.AsString("OBSERVACAO_QK");
  }
}

void NaoFaturado(db::Query& query, double pNumPed, double pNumPedWeb) {
  query.Add("--PEDIDOS MONTADOS, BLOQUEADOS E LIBERADOS. ");
  query.Add("SELECT QKPEDC.NUMPED ");
  query.Add("      ,QKPEDC.NUMPEDWEB ");
  query.Add("      ,QKPEDC.CODCLI ");
  query.Add("      ,QKPEDC.DATA ");
  query.Add("FROM QKPEDC ");
  query.Add("WHERE 1=1 ");
  query.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  query.SetInteger("INTEGRADORA", kIntegradora);
  Filtros(query, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDWEB = :NUMPEDWEB ");
}

void LerNaoFaturado(const db::Query& query, TSituacaoPedido& s) {
  s.numero_pedido_ecommerce = query.AsFloat("NUMPEDWEB");
  s.numero_pedido = query.AsFloat("NUMPED");
  s.codigo_cliente = static_cast<int32_t>(query.AsInteger("CODCLI"));
  // The situation is fixed here: the lookup already placed this order before invoicing.
  s.status = ENumStatusPedido::Aguardando_Faturamento;
  s.mensagem = "Pedido aguardando faturamento.";
  s.data = query.AsDateTime("DATA");
}

void Faturado(db::Query& query, double pNumPed, double pNumPedWeb) {
  query.Add("--PEDIDOS FATURADOS ");
  query.Add("SELECT QKPEDC.NUMPED ");
  query.Add("      ,QKPEDC.NUMPEDWEB ");
  query.Add("      ,QKPEDC.CODCLI ");
  query.Add("      ,QKNFSAID.NUMNOTA ");
  query.Add("      ,QKNFSAID.SERIE ");
  query.Add("      ,QKPEDC.CODPOSTAGEM ");
  query.Add("      ,QKPEDC.DTENTREGA AS ENTREGA ");
  query.Add("      ,QKPEDC.NUMCAR ");
  query.Add("      ,QKNFSAID.DTSAIDA ");
  query.Add("FROM QKPEDC ");
  query.Add("    ,QKNFSAID ");
  query.Add("WHERE 1=1 ");
  // Joined through the sales transaction, so several invoices on one transaction give several
  // rows, and only the first is read.
  query.Add("  AND QKNFSAID.NUMTRANSVENDA = QKPEDC.NUMTRANSVENDA ");
  query.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  query.SetInteger("INTEGRADORA", kIntegradora);
  Filtros(query, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDWEB = :NUMPEDWEB ");
}

// Delivered before dispatched before invoiced.
void LerFaturado(const db::Query& query, TSituacaoPedido& s) {
  s.numero_pedido_ecommerce = query.AsFloat("NUMPEDWEB");
  s.numero_pedido = query.AsFloat("NUMPED");
  s.codigo_cliente = static_cast<int32_t>(query.AsInteger("CODCLI"));
  s.numero_nota = static_cast<double>(query.AsInteger("NUMNOTA"));
  s.serie = query.AsString("SERIE");
  // For example, ENTREGA null, CODPOSTAGEM null and NUMCAR 1234 gives Despachado dated DTSAIDA,
  // while NUMCAR 0 with no posting code gives Faturado dated DTSAIDA.
  if (!query.IsNull("ENTREGA")) {
    s.status = ENumStatusPedido::Entrega_Efetuada;
    s.mensagem = "Pedido foi entregue.";
    s.data = query.AsDateTime("ENTREGA");
  } else if (!query.IsNull("CODPOSTAGEM") || query.AsFloat("NUMCAR") != 0) {
    s.status = ENumStatusPedido::Despachado;
    s.mensagem = "Pedido foi despachado.";
    s.data = query.AsDateTime("DTSAIDA");
  } else {
    s.status = ENumStatusPedido::Faturado;
    s.mensagem = "Pedido foi faturado.";
    s.data = query.AsDateTime("DTSAIDA");
  }
}

// Any integrator: a cancellation recorded with the web number, or one found
// through the cancelled ERP order.
void Cancelado(db::Query& query, double pNumPed, double pNumPedWeb) {
  query.Add("--PEDIDOS CANCELADOS. ");
  query.Add("SELECT QKNFCAN.NUMPED ");
  // NUMPEDRCA is exposed as NUMPEDWEB so that both halves of the UNION, and LerCancelado, see the
  // same column name.
  query.Add("      ,NVL(QKNFCAN.NUMPEDRCA,0) AS NUMPEDWEB ");
  query.Add("      ,QKNFCAN.CODCLI ");
  query.Add("      ,QKNFCAN.MOTIVO ");
  query.Add("      ,QKNFCAN.DATACANC ");
  query.Add("FROM QKNFCAN ");
  query.Add("WHERE 1=1 ");
  // Both halves use the parameter names NUMPED and NUMPEDWEB, so each given number applies to both
  // halves.
  Filtros(query, pNumPed, pNumPedWeb, "  AND QKNFCAN.NUMPED = :NUMPED ",
          "  AND NVL(QKNFCAN.NUMPEDRCA,0) = :NUMPEDWEB ");
  // UNION also merges rows that both halves return alike, so a cancellation found both ways
  // appears once.
  query.Add("UNION ");
  query.Add("SELECT QKNFCAN.NUMPED ");
  query.Add("      ,NVL(QKPEDC.NUMPEDRCA,0) AS NUMPEDWEB ");
  query.Add("      ,QKNFCAN.CODCLI ");
  query.Add("      ,QKNFCAN.MOTIVO ");
  query.Add("      ,QKNFCAN.DATACANC ");
  query.Add("  FROM QKPEDC ");
  query.Add("      ,QKNFCAN ");
  query.Add(" WHERE QKPEDC.NUMPED = QKNFCAN.NUMPED ");
  query.Add("   AND QKPEDC.CODFILIAL = QKNFCAN.CODFILIAL ");
  // This half follows only orders whose position is 'C'.
  query.Add("   AND QKPEDC.POSICAO = 'C' ");
  Filtros(query, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND NVL(QKPEDC.NUMPEDRCA,0) = :NUMPEDWEB ");
}

void LerCancelado(const db::Query& query, TSituacaoPedido& s) {
  s.numero_pedido_ecommerce = query.AsFloat("NUMPEDWEB");
  s.numero_pedido = query.AsFloat("NUMPED");
  s.codigo_cliente = static_cast<int32_t>(query.AsInteger("CODCLI"));
  s.status = ENumStatusPedido::Cancelado;
  s.mensagem = query.AsString("MOTIVO");
  s.data = query.AsDateTime("DATACANC");
}

void Devolvido(db::Query& query, double pNumPed, double pNumPedWeb) {
  query.Add("--PEDIDOS DEVOLVIDOS. ");
  query.Add("SELECT QKPEDC.NUMPED ");
  query.Add("      ,QKPEDC.NUMPEDWEB ");
  query.Add("      ,QKPEDC.CODCLI ");
  query.Add("      ,QKNFSAID.NUMNOTA ");
  query.Add("      ,QKNFSAID.SERIE ");
  query.Add("      ,QKTABDEV.CODDEVOL ");
  query.Add("      ,QKTABDEV.MOTIVO ");
  query.Add("      ,QKNFENT.DTEMISSAO ");
  query.Add("FROM QKPEDC ");
  query.Add("    ,QKNFSAID ");
  query.Add("    ,QKESTCOM ");
  query.Add("    ,QKNFENT ");
  query.Add("    ,QKTABDEV ");
  query.Add("WHERE 1=1 ");
  // The chain runs from the order to its outgoing invoice, to the stock movement by sales
  // transaction, to the incoming return invoice and its return reason.
  query.Add("  AND QKPEDC.NUMPED = QKNFSAID.NUMPED ");
  query.Add("  AND QKNFSAID.NUMTRANSVENDA = QKESTCOM.NUMTRANSVENDA ");
  query.Add("  AND QKESTCOM.NUMTRANSENT = QKNFENT.NUMTRANSENT ");
  query.Add("  AND QKNFENT.CODDEVOL = QKTABDEV.CODDEVOL ");
  query.Add("  AND QKTABDEV.TIPO = 'ED' ");
  // Cancelled orders are left to Cancelado; only return reasons of type 'ED' count here.
  query.Add("  AND QKPEDC.POSICAO <> 'C' ");
  query.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  query.SetInteger("INTEGRADORA", kIntegradora);
  Filtros(query, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDWEB = :NUMPEDWEB ");
}

void LerDevolvido(const db::Query& query, TSituacaoPedido& s) {
  s.numero_pedido_ecommerce = query.AsFloat("NUMPEDWEB");
  s.numero_pedido = query.AsFloat("NUMPED");
  s.codigo_cliente = static_cast<int32_t>(query.AsInteger("CODCLI"));
  s.numero_nota = static_cast<double>(query.AsInteger("NUMNOTA"));
  s.serie = query.AsString("SERIE");
  s.status = ENumStatusPedido::Devolvido;
  s.mensagem = query.AsString("MOTIVO");
  // The date is the return invoice's issue date, and the message is the return reason's text.
  s.data = query.AsDateTime("DTEMISSAO");
}

}  // namespace

void PesquisarSituacaoPedido(TResultadoSituacaoPedido& r, double pNumero_Pedido_Kelvora,
                             double pNumero_Pedido_Ecommerce) {
  // The situation is decided before any detail statement is built; the two numbers are passed on
  // unchanged to the chosen builder.
  const ENumStatusPedido situacao =
      TPedidoDAO(r.conexao()).ObterSituacaoPedido(pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);

  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  // Builder and reader are chosen together, so the reader always matches the columns of the
  // statement that was built.
  void (*ler)(const db::Query&, TSituacaoPedido&) = nullptr;
  switch (situacao) {
    case ENumStatusPedido::Aguardando_Importacao:
    case ENumStatusPedido::Erro_Importacao:
      // Both temporary situations share one statement; LerTemporario tells them apart again from
      // IMPORTADO and OBSERVACAO_QK.
      Temporario(*query, pNumero_Pedido_Ecommerce);
      ler = &LerTemporario;
      break;
    case ENumStatusPedido::Aguardando_Faturamento:
      NaoFaturado(*query, pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);
      ler = &LerNaoFaturado;
      break;
    case ENumStatusPedido::Faturado:
    case ENumStatusPedido::Despachado:
    case ENumStatusPedido::Entrega_Efetuada:
      // The three invoiced situations share one statement; LerFaturado works out again which of
      // them applies.
      Faturado(*query, pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);
      ler = &LerFaturado;
      break;
    case ENumStatusPedido::Cancelado:
      Cancelado(*query, pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);
      ler = &LerCancelado;
      break;
    case ENumStatusPedido::Devolvido:
      Devolvido(*query, pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);
      ler = &LerDevolvido;
      break;
  }
  // A situation without a case above leaves ler null. ERequisicaoSemDados is then thrown before
  // any statement opens, and r.Dados stays absent.
  if (!ler) throw ERequisicaoSemDados();
  query->Open();
  // An empty result is no error: the item is read from no row.
  ler(*query, r.Dados.emplace());
}

}  // namespace qk::tracking
