/*
 * Reads, inserts and rewrites temporary order headers in QKPEDCTEMP, building each statement line
 * by line with named parameters. Selecionar leaves its query open for the caller to read. Inserir
 * and Update each run on a scoped query of their own and end with Execute. Both writes first get
 * the delivery date from ObterDataEntrega, which falls back to the process's current day on any
 * failure. Inserir writes every bound value, while Update wraps each one in NVL so that a NULL
 * parameter keeps the stored column.
 */
#include "orders/pedido_temp_dao.h"

#include <string>

namespace qk {
namespace {

// Today from the process's local clock, with the time of day dropped so it matches what
// TRUNC(SYSDATE) would give. The process clock and the database clock can name different days near
// midnight.
DateTime Hoje() {
  const CivilTime now = local_now().civil();
  return DateTime::from_civil({now.year, now.month, now.day});
}

}  // namespace

void TPedidoTempDAO::Selecionar(db::Query& q, double pNumPedweb, int pIntegradora) {
  // Close and Clear come first, so a query that is still open on an earlier result, or still holds
  // earlier SQL, can be reused.
  q.Close();
  q.Clear();
  q.Add("--Pesquisar pedidos temporarios");
  q.Add("SELECT NUMPEDWEB, ");
  q.Add("       TIPOINTEGRACAO, ");
  q.Add("       INTEGRADORA, ");
  q.Add("       CODFILIAL, ");
  q.Add("       CODCLI, ");
  q.Add("       CODUSUR, ");
  q.Add("       DATA, ");
  q.Add("       CODCOB, ");
  q.Add("       CODPLPAG, ");
  q.Add("       OBSINTEGRACAO2, ");
  q.Add("       IDCOB, ");
  q.Add("       IMPORTADO ");
  q.Add("FROM QKPEDCTEMP ");
  // WHERE 1=1 lets every filter line that follows start with AND.
  q.Add("WHERE 1=1 ");
  q.Add("  AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  q.Add("  AND QKPEDCTEMP.NUMPEDWEB = :NUMPEDWEB ");
  // The integrator is part of the key: the same web number under another integrator is a different
  // header.
  q.SetInteger("INTEGRADORA", pIntegradora);
  q.SetDouble("NUMPEDWEB", pNumPedweb);
  q.Open();
}

// Only the record's web number and integrator take part in the lookup.
void TPedidoTempDAO::Selecionar(db::Query& pQry, const TPedidoTemp& p) {
  Selecionar(pQry, p.numpedweb, p.integradora);
}

DateTime TPedidoTempDAO::ObterDataEntrega() {
  try {
    ScopedQuery q(*FConexaoBancoDados);
    // The CASE picks the later day, with TRUNC dropping the time on both sides: a processing date
    // of tomorrow afternoon gives tomorrow, and one from yesterday gives today. QKCONSUM is read
    // without a filter, so if it holds several rows, the first row returned is used.
    q->Add(
        "SELECT CASE WHEN TRUNC(T.DTPROCESSAMENTO) >= TRUNC(SYSDATE) THEN "
        "TRUNC(T.DTPROCESSAMENTO) ELSE TRUNC(SYSDATE) END AS DTENTREGA FROM QKCONSUM T");
    q->Open();
    // No configuration row (or a null date) would write the empty date:
    // today instead.
    if (q->IsEmpty() || q->IsNull("DTENTREGA")) return Hoje();
    return q->AsDateTime("DTENTREGA");
  } catch (...) {
    return Hoje();
  }
}

void TPedidoTempDAO::Inserir(const TPedidoTemp& p) {
  // Computed before the insert query is created; ObterDataEntrega runs on a scoped query of its
  // own.
  const DateTime entrega = ObterDataEntrega();
  ScopedQuery q(*FConexaoBancoDados);
  q->Close();
  q->Clear();
  q->Add("INSERT INTO QKPEDCTEMP ( ");
  // The column names go out in this order and must line up one to one with the placeholders in
  // VALUES below. A new column has to be added in both places and also bound.
  for (const char* coluna : {"NUMPEDWEB",
                             "NUMPEDCLI",
                             "NUMPEDRCA",
                             "NUMPEDORIGEM",
                             "TIPOINTEGRACAO",
                             "INTEGRADORA",
                             "CODFILIAL",
                             "CODCLI",
                             "CODUSUR",
                             "DATA",
                             "DTENTREGA",
                             "CODCOB",
                             "CODPLPAG",
                             "OBSINTEGRACAO1",
                             "OBSINTEGRACAO2",
                             "IMPORTADO",
                             "CODFORNECFRETE",
                             "VLFRETE",
                             "OBS1",
                             "OBS2",
                             "OBSENTREGA1",
                             "OBSENTREGA2",
                             "OBSENTREGA3",
                             "ORIGEMPED",
                             "CODFILIALNF",
                             "VLTROCO",
                             "CONDVENDA",
                             "PRAZOMEDIO",
                             "CODADMCARTAO",
                             "CODAUTORIZACAOTEFWEB",
                             "VLDESCONTOCUPOM",
                             "CUPOMDESCONTO",
                             "NSUTEF",
                             "VALIDARNIVELVENDA",
                             "VLDESCONTOFINANCEIRO",
                             "TRANSACAO",
                             "DTABERTURAPEDPALM"}) {
    // Every name in the loop gets a trailing comma, which is why VLOUTRASDESP, the last column, is
    // added on its own.
    q->Add(std::string("  ") + coluna + ", ");
  }
  q->Add("  VLOUTRASDESP ");
  q->Add(" ) VALUES ( ");
  q->Add("  :NUMPEDWEB , :NUMPEDCLI , :NUMPEDRCA , :NUMPEDORIGEM , :TIPOINTEGRACAO , ");
  // DATA takes TRUNC(SYSDATE) directly in the SQL, so the record's data field is never read on
  // insert.
  q->Add("  :INTEGRADORA , :CODFILIAL , :CODCLI , :CODUSUR , TRUNC(SYSDATE) , :DTENTREGA , ");
  q->Add("  :CODCOB , :CODPLPAG , :OBSINTEGRACAO1 , :OBSINTEGRACAO2 , ");
  q->Add("  :IMPORTADO , :CODFORNECFRETE , :VLFRETE , :OBS1 , :OBS2 , ");
  q->Add("  :OBSENTREGA1 , :OBSENTREGA2 , :OBSENTREGA3 , :ORIGEMPED , ");
  q->Add("  :CODFILIALNF , :VLTROCO , :CONDVENDA , :PRAZOMEDIO , ");
  q->Add("  :CODADMCARTAO , :CODAUTORIZACAOTEFWEB , :VLDESCONTOCUPOM , :CUPOMDESCONTO , ");
  q->Add("  :NSUTEF , : VALIDARNIVELVENDA , :VLDESCONTOFINANCEIRO , :TRANSACAO , ");
  q->Add("  :DTABERTURAPEDPALM, ");
  q->Add("  :VLOUTRASDESP ");
  q->Add(" ) ");
  q->SetDouble("NUMPEDWEB", p.numpedweb);
  q->SetString("NUMPEDCLI", p.numpedcli);
  q->SetDouble("NUMPEDRCA", p.numpedrca);
  q->SetDouble("NUMPEDORIGEM", p.numpedorigem);
  q->SetString("TIPOINTEGRACAO", p.tipointegracao);
  q->SetInteger("INTEGRADORA", p.integradora);
  q->SetString("CODFILIAL", p.codfilial);
  q->SetInteger("CODCLI", p.codcli);
  q->SetInteger("CODUSUR", p.codusur);
  q->SetDate("DTENTREGA", entrega);
  q->SetString("CODCOB", p.codcob);
  q->SetInteger("CODPLPAG", p.codplpag);
  q->SetString("OBSINTEGRACAO1", p.obsintegracao1);
  q->SetString("OBSINTEGRACAO2", p.obsintegracao2);
  q->SetString("IMPORTADO", p.importado);
  q->SetInteger("CODFORNECFRETE", p.codfornecfrete);
  q->SetDouble("VLFRETE", p.vlfrete);
  q->SetString("OBS1", p.obs1);
  q->SetString("OBS2", p.obs2);
  q->SetString("OBSENTREGA1", p.obsentrega1);
  q->SetString("OBSENTREGA2", p.obsentrega2);
  q->SetString("OBSENTREGA3", p.obsentrega3);
  q->SetString("ORIGEMPED", p.origemped);
  q->SetString("CODFILIALNF", p.codfilialnf);
  q->SetDouble("VLTROCO", p.vltroco);
  q->SetInteger("CONDVENDA", p.condvenda);
  q->SetInteger("PRAZOMEDIO", p.prazomedio);
  q->SetString("CODADMCARTAO", p.codadmcartao);
  q->SetString("CODAUTORIZACAOTEFWEB", p.codautorizacaotefweb);
  q->SetDouble("VLDESCONTOCUPOM", p.vldescontocupom);
  q->SetString("CUPOMDESCONTO", p.cupomdesconto);
  q->SetString("NSUTEF", p.nsutef);
  q->SetString("VALIDARNIVELVENDA", p.validarnivelvenda);
  q->SetDouble("VLDESCONTOFINANCEIRO", p.vldescontofinanceiro);
  q->SetDouble("TRANSACAO", p.transacao);
  q->SetDateTime("DTABERTURAPEDPALM", p.dtaberturapedpalm);
  // IDCOB is neither listed nor bound in the insert, so only Update ever writes it.
  q->SetDouble("VLOUTRASDESP", p.vloutrasdesp);
  q->Execute();
}

void TPedidoTempDAO::Update(const TPedidoTemp& p) {
  const DateTime entrega = ObterDataEntrega();
  ScopedQuery q(*FConexaoBancoDados);
  q->Close();
  q->Clear();
  q->Add("UPDATE QKPEDCTEMP SET ");
  // This SET list includes IDCOB, which the insert leaves out.
  for (const char* coluna : {"NUMPEDWEB",
                             "NUMPEDCLI",
                             "NUMPEDRCA",
                             "NUMPEDORIGEM",
                             "IMPORTADO",
                             "TIPOINTEGRACAO",
                             "INTEGRADORA",
                             "CODFILIAL",
                             "CODCLI",
                             "CODUSUR",
                             "DATA",
                             "DTENTREGA",
                             "CODCOB",
                             "CODPLPAG",
                             "CONDVENDA",
                             "CODFORNECFRETE",
                             "VLFRETE",
                             "OBS1",
                             "OBS2",
                             "OBSINTEGRACAO1",
                             "OBSINTEGRACAO2",
                             "IDCOB",
                             "OBSENTREGA1",
                             "OBSENTREGA2",
                             "OBSENTREGA3",
                             "ORIGEMPED",
                             "CODFILIALNF",
                             "CODADMCARTAO",
                             "CODAUTORIZACAOTEFWEB",
                             "VLDESCONTOCUPOM",
                             "CUPOMDESCONTO",
                             "NSUTEF",
                             "VALIDARNIVELVENDA",
                             "VLDESCONTOFINANCEIRO",
                             "TRANSACAO",
                             "DTABERTURAPEDPALM"}) {
    const std::string c = coluna;
    // Each clause reads C = NVL(:C, C). A bound value replaces the column, and a parameter left
    // NULL keeps the stored one. For example, a record whose date is zero leaves DATA unbound, so
    // the day of the first send stays.
    q->Add("  " + c + " = NVL( :" + c + " ," + c + "), ");
  }
  // VLTROCO is added last, outside the loop, because it is the one clause with no trailing comma
  // before WHERE.
  q->Add("  VLTROCO = NVL( :VLTROCO ,VLTROCO) ");
  q->Add("WHERE 1 = 1 ");
  // The header is found by its key alone (web number and integrator), so a
  // re-send with another branch moves the order to that branch.
  q->Add("AND QKPEDCTEMP.INTEGRADORA = :INTEGRADORA ");
  q->Add("AND QKPEDCTEMP.NUMPEDWEB = :NUMPEDWEB ");
  // The same NUMPEDWEB and INTEGRADORA parameters feed both the SET clauses and the WHERE filter.
  // The key columns are therefore rewritten with their own values and cannot be changed through
  // Update.
  q->SetDouble("NUMPEDWEB", p.numpedweb);
  q->SetString("NUMPEDCLI", p.numpedcli);
  // NUMPEDRCA and VLDESCONTOCUPOM stay unbound (NULL): the stored values stay.
  q->SetDouble("NUMPEDORIGEM", p.numpedorigem);
  q->SetString("IMPORTADO", p.importado);
  q->SetString("TIPOINTEGRACAO", p.tipointegracao);
  q->SetInteger("INTEGRADORA", p.integradora);
  q->SetString("CODFILIAL", p.codfilial);
  q->SetInteger("CODCLI", p.codcli);
  q->SetInteger("CODUSUR", p.codusur);
  // The record never carries an order date of its own: the stored DATA (the
  // day of the first send) stays rather than the empty date.
  if (!p.data.is_zero()) q->SetDate("DATA", p.data);
  // DTENTREGA is recomputed on every update, so each re-send sets it to the later of the
  // processing date and that day.
  q->SetDate("DTENTREGA", entrega);
  q->SetString("CODCOB", p.codcob);
  q->SetInteger("CODPLPAG", p.codplpag);
  q->SetInteger("CONDVENDA", p.condvenda);
  q->SetInteger("CODFORNECFRETE", p.codfornecfrete);
  q->SetDouble("VLFRETE", p.vlfrete);
  q->SetString("OBS1", p.obs1);
  q->SetString("OBS2", p.obs2);
  q->SetString("OBSINTEGRACAO1", p.obsintegracao1);
  q->SetString("OBSINTEGRACAO2", p.obsintegracao2);
  q->SetDouble("IDCOB", p.idcob);
  q->SetString("OBSENTREGA1", p.obsentrega1);
  q->SetString("OBSENTREGA2", p.obsentrega2);
  q->SetString("OBSENTREGA3", p.obsentrega3);
  q->SetString("ORIGEMPED", p.origemped);
  q->SetString("CODFILIALNF", p.codfilialnf);
  q->SetString("CODADMCARTAO", p.codadmcartao);
  q->SetString("CODAUTORIZACAOTEFWEB", p.codautorizacaotefweb);
  q->SetString("CUPOMDESCONTO", p.cupomdesconto);
  q->SetString("NSUTEF", p.nsutef);
  q->SetString("VALIDARNIVELVENDA", p.validarnivelvenda);
  q->SetDouble("VLDESCONTOFINANCEIRO", p.vldescontofinanceiro);
  q->SetDouble("TRANSACAO", p.transacao);
  q->SetDateTime("DTABERTURAPEDPALM", p.dtaberturapedpalm);
  q->SetDouble("VLTROCO", p.vltroco);
  // When no header has that web number and integrator, the statement matches no row: nothing
  // changes and no row is inserted in its place.
  q->Execute();
}

}  // namespace qk
