/*
 * Reads where an order stands by joining six blocks with UNION over the ERP's order, cancellation,
 * invoice, return and temporary tables. Each block tags its row with a POSICAO letter, which is
 * then mapped to ENumStatusPedido. The ERP and web numbers filter the blocks only when they are
 * non-zero. The file also frees a cancelled order's web number and deletes an order with or
 * without its items.
 */
#include "orders/pedido_dao.h"

#include <string>

#include "orders/itens_pedido_dao.h"
#include "status/exceptions.h"

namespace qk {
namespace {

// The ERP-number and web-number conditions of one block of the statement,
// each only when its number is given.
void Filtros(db::Query& q, double pNumPed, double pNumPedWeb, const char* linha_numped,
             const char* linha_numpedweb) {
  // Each line is appended only when its number is non-zero, matching the bindings made after the
  // statement is built. No block outside the temporary one refers to :NUMPED or :NUMPEDWEB without
  // a value.
  if (pNumPed != 0) q.Add(linha_numped);
  if (pNumPedWeb != 0) q.Add(linha_numpedweb);
}

}  // namespace

ENumStatusPedido TPedidoDAO::ObterSituacaoPedido(double pNumPed, double pNumPedWeb) {
  ScopedQuery qry(*FConexaoBancoDados);
  // The scoped query is released whether the overload returns or throws.
  return ObterSituacaoPedido(*qry, pNumPed, pNumPedWeb);
}

ENumStatusPedido TPedidoDAO::ObterSituacaoPedido(db::Query& q, double pNumPed, double pNumPedWeb) {
  q.Close();
  q.Clear();
  q.Add("--PEDIDOS MONTADOS, BLOQUEADOS E LIBERADOS. ");
  q.Add("SELECT QKPEDC.NUMPED ");
  q.Add("      ,QKPEDC.NUMPEDRCA AS NUMPEDWEB ");
  q.Add("      ,QKPEDC.POSICAO ");
  q.Add("      ,0 AS NUMTRANSVENDA ");
  q.Add("FROM QKPEDC ");
  q.Add("WHERE 1=1 ");
  // Open orders are those whose POSICAO is neither cancelled nor invoiced; their sale transaction
  // is reported as 0.
  q.Add("  AND QKPEDC.POSICAO NOT IN ('C','F') ");
  q.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  Filtros(q, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDWEB = :NUMPEDWEB ");
  q.Add("UNION ");
  // Cancellations recorded in QKNFCAN count only when a temporary order of the integrator carries
  // the same NUMPED.
  q.Add("--PEDIDOS CANCELADOS. ");
  q.Add("SELECT QKNFCAN.NUMPED ");
  q.Add("      ,QKNFCAN.NUMPEDRCA AS NUMPEDWEB ");
  q.Add("      ,'C' AS POSICAO ");
  q.Add("      ,NVL(QKNFCAN.NUMTRANSVENDA,0) AS NUMTRANSVENDA ");
  q.Add("FROM QKNFCAN ");
  q.Add("    ,QKPEDCTEMP ");
  q.Add("WHERE 1=1 ");
  q.Add("  AND QKNFCAN.NUMPED = QKPEDCTEMP.NUMPED ");
  q.Add("  AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  Filtros(q, pNumPed, pNumPedWeb, "  AND QKNFCAN.NUMPED = :NUMPED ",
          "  AND QKNFCAN.NUMPEDRCA = :NUMPEDWEB ");
  q.Add("UNION ");
  // Orders whose own header is marked 'C' are also reported as cancelled.
  q.Add("SELECT QKPEDC.NUMPED ");
  q.Add("      ,QKPEDC.NUMPEDRCA AS NUMPEDWEB ");
  q.Add("      ,'C' AS POSICAO ");
  q.Add("      ,NVL(QKPEDC.NUMTRANSVENDA,0) AS NUMTRANSVENDA ");
  q.Add("FROM QKPEDC ");
  q.Add("WHERE QKPEDC.POSICAO = 'C' ");
  q.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  Filtros(q, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ");
  q.Add("UNION ");
  // An order counts as invoiced when it is 'F' with an outgoing invoice that has no QKESTCOM row
  // for its sale transaction. Once such a row exists, the next block reports the order as
  // returned.
  q.Add("--PEDIDOS FATURADOS. ");
  q.Add("SELECT QKPEDC.NUMPED ");
  q.Add("      ,QKPEDC.NUMPEDRCA AS NUMPEDWEB ");
  q.Add("      ,'F' AS POSICAO ");
  q.Add("      ,QKNFSAID.NUMTRANSVENDA ");
  q.Add("FROM QKPEDC ");
  q.Add("    ,QKNFSAID ");
  q.Add("WHERE 1=1 ");
  q.Add("  AND QKPEDC.NUMPED = QKNFSAID.NUMPED ");
  q.Add("  AND QKPEDC.POSICAO = 'F' ");
  q.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  q.Add("  AND NOT EXISTS(SELECT 1 ");
  q.Add("                 FROM QKESTCOM ");
  q.Add("                 WHERE QKESTCOM.NUMTRANSVENDA = QKNFSAID.NUMTRANSVENDA ) ");
  Filtros(q, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ");
  q.Add("UNION ");
  q.Add("--PEDIDOS DEVOLVIDOS. ");
  q.Add("SELECT QKPEDC.NUMPED ");
  q.Add("      ,QKPEDC.NUMPEDRCA AS NUMPEDWEB ");
  q.Add("      ,'D' AS POSICAO ");
  q.Add("      ,QKNFSAID.NUMTRANSVENDA ");
  q.Add("FROM QKPEDC ");
  q.Add("    ,QKNFSAID ");
  q.Add("    ,QKESTCOM ");
  q.Add("WHERE 1=1 ");
  q.Add("  AND QKPEDC.NUMPED = QKNFSAID.NUMPED ");
  q.Add("  AND QKNFSAID.NUMTRANSVENDA = QKESTCOM.NUMTRANSVENDA ");
  q.Add("  AND QKPEDC.POSICAO <> 'C' ");
  q.Add("  AND QKPEDC.INTEGRADORA = :INTEGRADORA ");
  Filtros(q, pNumPed, pNumPedWeb, "  AND QKPEDC.NUMPED = :NUMPED ",
          "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ");
  q.Add("UNION ");
  // A temporary order appears only while no ERP order of the integrator carries its web number and
  // no cancellation refers to it.
  q.Add("--PEDIDOS TEMPORARIOS. ");
  q.Add("SELECT 0 AS NUMPED ");
  q.Add("      ,QKPEDCTEMP.NUMPEDRCA AS NUMPEDWEB ");
  q.Add("      ,'T' AS POSICAO ");
  q.Add("      ,0 AS NUMTRANSVENDA ");
  q.Add("FROM QKPEDCTEMP ");
  q.Add("WHERE 1=1 ");
  q.Add("  AND QKPEDCTEMP.NUMPEDWEB = NVL( :NUMPEDWEB ,0) ");
  q.Add("  AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  q.Add("  AND NOT EXISTS(SELECT 1 ");
  q.Add("                 FROM QKPEDC ");
  q.Add("                 WHERE QKPEDC.NUMPEDWEB = QKPEDCTEMP.NUMPEDWEB ");
  q.Add("                   AND QKPEDC.INTEGRADORA = QKPEDCTEMP.INTEGRADORA ");
  q.Add("                 UNION ");
  q.Add("                 SELECT 1 ");
  q.Add("                 FROM QKNFCAN ");
  q.Add("                 WHERE NVL(TO_NUMBER(QKNFCAN.NUMPEDRCA),0) = QKPEDCTEMP.NUMPEDWEB ");
  q.Add("                ) ");

  // Bindings come after building, because Filtros decided which placeholders exist.
  q.SetInteger("INTEGRADORA", kIntegradora);
  if (pNumPed != 0) q.SetDouble("NUMPED", pNumPed);
  // Not given, the web number stays unbound: NULL, so the temporary block
  // compares with 0.
  if (pNumPedWeb != 0) q.SetDouble("NUMPEDWEB", pNumPedWeb);

  q.Open();
  if (q.IsEmpty()) throw ERequisicaoSemDados();
  q.First();
  // C maps to Cancelado, D to Devolvido, F to Faturado and T to Aguardando_Importacao. Any other
  // letter, which only the open-orders block can yield, maps to Aguardando_Faturamento.
  const std::string posicao = q.AsString("POSICAO");
  if (posicao == "C") return ENumStatusPedido::Cancelado;
  if (posicao == "D") return ENumStatusPedido::Devolvido;
  if (posicao == "F") return ENumStatusPedido::Faturado;
  if (posicao == "T") return ENumStatusPedido::Aguardando_Importacao;
  return ENumStatusPedido::Aguardando_Faturamento;
}

void TPedidoDAO::DefazerVinculoTemporaria(double pNumPed) {
  ScopedQuery qry(*FConexaoBancoDados);
  qry->Close();
  qry->Clear();
  qry->Add("UPDATE QKPEDC SET ");
  // The order row stays; only its link to the web number is cleared, so the QKPEDC-based blocks
  // above no longer match it by web number.
  qry->Add("       QKPEDC.NUMPEDWEB = 0 ");
  qry->Add("      ,QKPEDC.NUMPEDCLI = 0 ");
  qry->Add("      ,QKPEDC.NUMPEDRCA = 0 ");
  qry->Add("WHERE 1=1 ");
  qry->Add("  AND QKPEDC.NUMPED = :NUMPED ");
  qry->SetDouble("NUMPED", pNumPed);
  qry->Execute();
}

void TPedidoDAO::Deletar(double pNumPed, bool pDeletarItens) {
  // Items are deleted before the header, both on the same connection; when Cancelar calls this,
  // its transaction covers both deletes.
  if (pDeletarItens) TItensPedidoDAO(FConexaoBancoDados).Deletar(pNumPed);
  ScopedQuery qry(*FConexaoBancoDados);
  qry->Close();
  qry->Clear();
  qry->Add("DELETE ");
  qry->Add("FROM QKPEDC ");
  qry->Add("WHERE 1=1 ");
  qry->Add("  AND QKPEDC.NUMPED = :NUMPED ");
  qry->SetDouble("NUMPED", pNumPed);
  qry->Execute();
}

}  // namespace qk
