/*
 * Writes one temporary order item into QKPEDITEMP, and opens the items of one web order under an
 * integrator, optionally narrowed to one sequence number. Inserir runs on a scoped query of its
 * own. Selecionar works on the caller's query and leaves it open for reading.
 */
#include "orders/itens_pedido_temp_dao.h"

namespace qk {

void TItensPedidoTempDAO::Inserir(const TItemPedidoTemp& i) {
  ScopedQuery q(*FConexaoBancoDados);
  q->Close();
  q->Clear();
  q->Add("INSERT INTO QKPEDITEMP ( ");
  q->Add("  NUMPEDWEB, NUMPEDCLI, NUMPEDRCA, TIPOINTEGRACAO, CODCLI, CODUSUR, ");
  q->Add("  DATA, CODPROD, CODAUXILIAR, QT, NUMSEQ, PVENDA, PERDESC, ");
  q->Add("  INTEGRADORA, OBSINTEGRACAO2, IDVENDA ");
  q->Add(" ) VALUES ( ");
  q->Add("  :NUMPEDWEB , :NUMPEDCLI , :NUMPEDRCA , :TIPOINTEGRACAO , :CODCLI , ");
  q->Add("  :CODUSUR , :DATA , :CODPROD , :CODAUXILIAR , :QT , :NUMSEQ , ");
  q->Add("  :PVENDA , :PERDESC , :INTEGRADORA , :OBSINTEGRACAO2 , :IDVENDA ");
  q->Add(" ) ");
  q->SetDouble("NUMPEDWEB", i.numpedweb);
  q->SetString("NUMPEDCLI", i.numpedcli);
  q->SetDouble("NUMPEDRCA", i.numpedrca);
  q->SetString("TIPOINTEGRACAO", i.tipointegracao);
  q->SetInteger("CODCLI", i.codcli);
  q->SetInteger("CODUSUR", i.codusur);
  q->SetDate("DATA", i.data);
  q->SetInteger("CODPROD", i.codprod);
  // A zero auxiliary code leaves :CODAUXILIAR unbound, so the column is written as NULL rather
  // than 0.
  if (i.codauxiliar != 0) q->SetDouble("CODAUXILIAR", i.codauxiliar);
  q->SetDouble("QT", i.qt);
  q->SetInteger("NUMSEQ", i.numseq);
  q->SetDouble("PVENDA", i.pvenda);
  q->SetDouble("PERDESC", i.perdesc);
  q->SetInteger("INTEGRADORA", i.integradora);
  q->SetString("OBSINTEGRACAO2", i.obsintegracao2);
  q->SetInteger("IDVENDA", i.idvenda);
  q->Execute();
}

void TItensPedidoTempDAO::Selecionar(db::Query& q, double pNumPedWeb, int32_t pIntegradora,
                                     int32_t pNumSeq) {
  // Close and Clear come first, since the caller's query may still hold an earlier statement or
  // result.
  q.Close();
  q.Clear();
  q.Add("--Pesquisar pedidos temporarios");
  q.Add("SELECT NUMPEDWEB, ");
  q.Add("       TIPOINTEGRACAO, ");
  q.Add("       INTEGRADORA, ");
  q.Add("       CODCLI, ");
  q.Add("       CODUSUR, ");
  q.Add("       DATA ");
  q.Add("FROM QKPEDITEMP ");
  q.Add("WHERE 1=1 ");
  q.Add("  AND QKPEDITEMP.INTEGRADORA = :INTEGRADORA ");
  q.Add("  AND QKPEDITEMP.NUMPEDWEB = :NUMPEDWEB ");
  // The condition and its binding below share the same test, so the statement never names :NUMSEQ
  // without a value. A 0 lists every item, as ValidarImportacao relies on.
  if (pNumSeq != 0) q.Add("  AND QKPEDITEMP.NUMSEQ = :NUMSEQ ");
  q.SetInteger("INTEGRADORA", pIntegradora);
  q.SetDouble("NUMPEDWEB", pNumPedWeb);
  if (pNumSeq != 0) q.SetInteger("NUMSEQ", pNumSeq);
  q.Open();
}

}  // namespace qk
