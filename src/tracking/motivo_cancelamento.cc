/*
 * Lists the cancellation reasons of an order: first the whole-order cancellations as header rows,
 * then the per-product cancellations as item rows. Both go through the catalogue query pattern
 * into the same answer. Each statement is a UNION of two branches. One matches cancellations on
 * their own recorded web number; the other reaches them through the ERP order header in position
 * 'C' and takes the web number from that header.
 */
#include <string>

#include "catalog/consulta_catalogo.h"
#include "tracking/retornos.h"

namespace qk::tracking {
namespace {

// FiltroNumero on a statement of the catalogue query pattern.
void FiltroNumero(catalog::Instrucao& sql, const std::string& linha, const std::string& parametro,
                  double valor) {
  // valor != 0 is the condition, so a number of 0, meaning "not given", adds no filter line and no
  // bind.
  sql.Filtro(valor != 0, linha, [&](db::Query& query) { query.SetDouble(parametro, valor); });
}

// Each statement lists its rows through the catalogue query pattern: no row
// raises ERequisicaoSemDados, and an answer that is going to be written gets
// its items as the rows arrive.

// The cancellations of the order: recorded with a web number, or found
// through the cancelled ERP order.
void Pedido(TResultadoRetornoMotivoCancelamento& r, double pNumPed, double pNumPedWeb) {
  catalog::Consultar(
      r,
      [&](catalog::Instrucao& sql) {
        // NVL turns a missing web number into 0, the same "not given" value the inputs use, so a
        // missing web number reads as 0.
        sql.Linha("SELECT NVL(QKNFCAN.NUMPEDRCA,0) AS NUMPEDWEB ");
        sql.Linha("      ,QKNFCAN.NUMPED ");
        sql.Linha("      ,QKNFCAN.MOTIVO ");
        sql.Linha("      ,QKNFCAN.DATACANC ");
        sql.Linha("FROM QKNFCAN ");
        sql.Linha("WHERE 1=1 ");
        FiltroNumero(sql, "  AND QKNFCAN.NUMPED = :NUMPED ", "NUMPED", pNumPed);
        FiltroNumero(sql, "  AND QKNFCAN.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
        // UNION, unlike UNION ALL, drops rows that both branches find, such as a cancellation with
        // its web number recorded whose order header is also in position 'C'. NUMPEDWEB and NUMPED
        // are named alike in both branches, and each is bound to the same value.
        sql.Linha("UNION ");
        sql.Linha("SELECT NVL(QKPEDC.NUMPEDRCA,0) AS NUMPEDWEB ");
        sql.Linha("      ,QKNFCAN.NUMPED ");
        sql.Linha("      ,QKNFCAN.MOTIVO ");
        sql.Linha("      ,QKNFCAN.DATACANC ");
        sql.Linha("FROM QKPEDC ");
        sql.Linha("    ,QKNFCAN ");
        // The second branch joins on both the order number and CODFILIAL, so a cancellation is
        // paired only with the header of its own branch.
        sql.Linha("WHERE QKPEDC.NUMPED = QKNFCAN.NUMPED ");
        sql.Linha("  AND QKPEDC.CODFILIAL = QKNFCAN.CODFILIAL ");
        sql.Linha("  AND QKPEDC.POSICAO = 'C' ");
        FiltroNumero(sql, "  AND QKPEDC.NUMPED = :NUMPED ", "NUMPED", pNumPed);
        FiltroNumero(sql, "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
      },
      [](const catalog::Linha& row, TRetornoMotivoCancelamento& item) {
        item.tipo_retorno = ENumTipoRetorno::Cabecalho;
        item.numero_pedido_ecommerce = row.Numero("NUMPEDWEB");
        item.numero_pedido_kelvora = row.Numero("NUMPED");
        item.mensagem = row.Texto("MOTIVO");
        // DATACANC is read as a date-time through the underlying query, not through the row's
        // number or text helpers.
        item.data_cancelamento = row.Query().AsDateTime("DATACANC");
      });
}

void Itens(TResultadoRetornoMotivoCancelamento& r, double pNumPed, double pNumPedWeb) {
  catalog::Consultar(
      r,
      [&](catalog::Instrucao& sql) {
        sql.Linha("SELECT NVL(QKNFCAN.NUMPEDRCA,0) AS NUMPEDWEB ");
        sql.Linha("      ,QKNFCANITEM.NUMPED ");
        sql.Linha("      ,QKNFCANITEM.CODPROD ");
        sql.Linha("      ,QKNFCANITEM.MOTIVO ");
        sql.Linha("      ,QKNFCANITEM.DATACANC ");
        sql.Linha("FROM QKNFCAN ");
        sql.Linha("    ,QKNFCANITEM ");
        sql.Linha("WHERE 1=1 ");
        // Here items join their cancellation header on NUMPED alone, with no CODFILIAL condition.
        sql.Linha("  AND QKNFCAN.NUMPED = QKNFCANITEM.NUMPED ");
        FiltroNumero(sql, "  AND QKNFCANITEM.NUMPED = :NUMPED ", "NUMPED", pNumPed);
        FiltroNumero(sql, "  AND QKNFCAN.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
        sql.Linha("UNION ");
        sql.Linha("SELECT NVL(QKPEDC.NUMPEDRCA,0) AS NUMPEDWEB ");
        sql.Linha("      ,QKNFCANITEM.NUMPED ");
        sql.Linha("      ,QKNFCANITEM.CODPROD ");
        sql.Linha("      ,QKNFCANITEM.MOTIVO ");
        sql.Linha("      ,QKNFCANITEM.DATACANC ");
        sql.Linha("FROM QKNFCAN ");
        sql.Linha("    ,QKNFCANITEM ");
        sql.Linha("    ,QKPEDC ");
        sql.Linha("WHERE 1=1 ");
        sql.Linha("  AND QKNFCAN.NUMPED = QKNFCANITEM.NUMPED ");
        sql.Linha("  AND QKPEDC.NUMPED = QKNFCAN.NUMPED");
        sql.Linha("  AND QKPEDC.CODFILIAL = QKNFCAN.CODFILIAL");
        sql.Linha("  AND QKPEDC.POSICAO = 'C' ");
        FiltroNumero(sql, "  AND QKNFCANITEM.NUMPED = :NUMPED ", "NUMPED", pNumPed);
        FiltroNumero(sql, "  AND QKPEDC.NUMPEDRCA = :NUMPEDWEB ", "NUMPEDWEB", pNumPedWeb);
      },
      [](const catalog::Linha& row, TRetornoMotivoCancelamento& item) {
        // Item rows carry the product code in addition to the fields the header rows have.
        item.tipo_retorno = ENumTipoRetorno::Item;
        item.numero_pedido_ecommerce = row.Numero("NUMPEDWEB");
        item.numero_pedido_kelvora = row.Numero("NUMPED");
        item.codigo_produto = row.Inteiro("CODPROD");
        item.mensagem = row.Texto("MOTIVO");
        item.data_cancelamento = row.Query().AsDateTime("DATACANC");
      });
}

}  // namespace

void PesquisarRetornoMotivoCancelamento(TResultadoRetornoMotivoCancelamento& r, double pNumPed,
                                        double pNumPedWeb) {
  // Pedido runs first; if it throws, Itens is never run.
  Pedido(r, pNumPed, pNumPedWeb);
  Itens(r, pNumPed, pNumPedWeb);
}

}  // namespace qk::tracking
