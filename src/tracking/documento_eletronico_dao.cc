/*
 * Builds the electronic-document statement and opens it on the caller's query object, which the
 * caller then reads.
 */
#include "tracking/documento_eletronico_dao.h"

namespace qk::tracking {

void TDocumentoEletronicoDAO::Pesquisar(db::Query& pQry, double pNumero_Transacao,
                                        ENumTipoTransacao pTipo_Transacao) {
  // Close and Clear reset a reused query so that no earlier statement text remains. "WHERE 1=1"
  // lets each optional filter start with AND, and ttBranco adds no movement filter.
  pQry.Close();
  pQry.Clear();
  pQry.Add("SELECT QKDOCELETRONICO.NUMTRANSACAO, ");
  pQry.Add("       QKDOCELETRONICO.MOVIMENTO, ");
  pQry.Add("       QKDOCELETRONICO.XMLNFE, ");
  pQry.Add("       QKDOCELETRONICO.XMLCTE, ");
  pQry.Add("       QKDOCELETRONICO.XMLCCE ");
  pQry.Add("FROM QKDOCELETRONICO ");
  pQry.Add("WHERE 1=1 ");
  if (pTipo_Transacao == ENumTipoTransacao::ttSaida)
    pQry.Add("  AND QKDOCELETRONICO.MOVIMENTO = 'S' ");
  else if (pTipo_Transacao == ENumTipoTransacao::ttEntrada)
    pQry.Add("  AND QKDOCELETRONICO.MOVIMENTO = 'E' ");
  if (pNumero_Transacao != 0) {
    pQry.Add("  AND QKDOCELETRONICO.NUMTRANSACAO = :NUMTRANSACAO ");
    pQry.SetDouble("NUMTRANSACAO", pNumero_Transacao);
  }
  pQry.Open();
}

}  // namespace qk::tracking
