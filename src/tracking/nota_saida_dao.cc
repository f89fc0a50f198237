/*
 * Builds and opens the ERP's outgoing-invoice search on a query the caller owns. The statement is
 * a fixed prefix of columns, joins and conditions, then an optional transaction filter, then a
 * fixed grouping, HAVING and ordering. The two constant arrays hold the statement text line by
 * line, and each piece ends in a space so joined pieces never run tokens together. The caller's
 * query is the only state: PesquisarChave resets it, fills it and leaves it open for the caller to
 * read and close.
 */
#include "tracking/nota_saida_dao.h"

namespace qk::tracking {
namespace {

// The ERP's invoice search: every column it defines is part of the statement,
// although only NUMNOTA and SERIE are read here. The columns, joins and
// conditions before the transaction filter:
constexpr const char* kAntesDoFiltro[] = {
    "SELECT QKNFSAID.NUMNOTA, ",
    "       QKNFSAID.SERIE, ",
    "       QKNFSAID.SITUACAONFE, ",
    "       QKNFSAID.ESPECIE, ",
    "       QKNFSAID.DTSAIDA, ",
    "       QKNFSAID.CODSUPERVISOR, ",
    "       QKNFSAID.CODFILIAL, ",
    "       DECODE(NVL(QKNFSAID.CONDVENDA,1),3,QKNFSAID.VLTOTGER, ",
    "                           "
    "DECODE(QKNFSAID.VLTOTALNF,NULL,QKNFSAID.VLTOTAL,QKNFSAID.VLTOTALNF)) VLTOTAL, ",
    "       QKCLIENT.TIPOFJ, ",
    "       NVL(QKNFSAID.CONDVENDA,1) CONDVENDA, ",
    "       NVL(QKNFSAID.CODFILIALNF,QKNFSAID.CODFILIAL) CODFILIALNF, ",
    "       NVL(QKNFSAID.VLOUTRASDESP,0) VLOUTRASDESP, ",
    "       QKNFSAID.NUMTRANSVENDA, ",
    "       QKNFSAID.NUMPED, ",
    "       QKNFSAID.CODUSUR, ",
    "       QKNFSAID.CODCLI, ",
    "       QKCLIENTNF.ESTENT ESTENT_NF, ",
    "       QKNFSAID.NUMCAR, ",
    "       QKNFSAID.CODFISCAL, ",
    "       QKCLIENT.ESTENT, ",
    "       QKCLIENT.PERCOMCLI, ",
    "       QKUSUARI.PERCENT2, ",
    "       QKNFSAID.VLFRETE, ",
    "       QKNFSAID.GERACP, ",
    "       QKCLIENTNF.ESTENT ESTENT_NF, ",
    "       NVL(QKNFSAID.BROKER,'N') BROKER, ",
    "       NVL(QKNFSAID.PERBASEREDOUTRASDESP,0) PERBASEREDOUTRASDESP, ",
    "       MAX(CASE WHEN (QKNFSAID.CONDVENDA = 3) THEN ",
    "             (SELECT F.NUMNOTA ",
    "              FROM QKNFSAID F, ",
    "                   QKPEDC ",
    "              WHERE QKPEDC.NUMPEDTV3 = QKNFSAID.NUMPED ",
    "                AND QKPEDC.NUMTRANSVENDA = QKNFSAID.NUMTRANSVENDA ",
    "                AND F.NUMPED = QKPEDC.NUMPED ",
    "                AND F.CONDVENDA = 4 ",
    "              ) ",
    "           ELSE ",
    "              NULL ",
    "           END) NFTIPO4, ",
    "       SUM(DECODE(NVL(QKMOV.QT,0),0,NVL(QKMOV.QTCONT,0), NVL(QKMOV.QT,0)) - "
    "NVL(QKMOV.QTDEVOL,0)) QTSALDO, ",
    "       NVL(QKNFSAID.VENDAASSISTIDA,'N') VENDAASSISTIDA, ",
    "       NVL(QKNFSAID.CODUSUR2,0) CODUSUR2, ",
    "       NVL(QKNFSAID.CODUSUR3,0) CODUSUR3, ",
    "       NVL(QKNFSAID.CODUSUR4,0) CODUSUR4, ",
    "       NVL(QKNFSAID.COMISSAOMOT,0) COMISSAOMOT, ",
    "       NVL(QKNFSAID.VLTOTGER,0) VLTOTGER, ",
    "       QKNFSAID.CODCLINF, ",
    "      (SELECT QKCARREG.DTFECHA FROM QKCARREG WHERE QKCARREG.NUMCAR = QKNFSAID.NUMCAR ) AS "
    "DTFECHA  , ",
    "      (SELECT QKCARREG.DTFECHACOMISSMOT FROM QKCARREG WHERE QKCARREG.NUMCAR = QKNFSAID.NUMCAR "
    ") AS DTFECHACOMISSMOT, ",
    "      (SELECT NVL(QKCARREG.CODMOTORISTA,0) CODMOTORISTA FROM QKCARREG WHERE QKCARREG.NUMCAR = "
    "QKNFSAID.NUMCAR ) AS CODMOTORISTA ",
    "FROM QKNFSAID, ",
    "     QKCLIENT, ",
    "     QKCLIENT QKCLIENTNF, ",
    "     QKUSUARI, ",
    "     QKMOV ",
    "WHERE 1=1 ",
    "  AND QKNFSAID.NUMTRANSVENDA = QKMOV.NUMTRANSVENDA ",
    "  AND QKNFSAID.DTCANCEL IS NULL ",
    "  AND ((CASE WHEN (QKNFSAID.CONDVENDA IN (6, 12)) THEN ",
    "          1 ",
    "        ELSE ",
    "          (NVL (QKNFSAID.VLTOTAL, 0) + NVL (QKNFSAID.VLTOTGER, 0)) ",
    "        END) > 0) ",
    "  AND DECODE(NVL(QKMOV.QT,0),0,NVL(QKMOV.QTCONT,0), NVL(QKMOV.QT,0)) > NVL(QKMOV.QTDEVOL,0) ",
    "  AND ((QKNFSAID.TIPOVENDA NOT IN ('SR','OS','TR','DF','V4') ) OR ( QKNFSAID.CONDVENDA = 10 ) "
    ") ",
    "  AND QKNFSAID.CODCLI  = QKCLIENT.CODCLI ",
    "  AND QKNFSAID.CODCLINF  = QKCLIENTNF.CODCLI(+) ",
    "  AND QKNFSAID.CODUSUR = QKUSUARI.CODUSUR ",
    "  AND QKNFSAID.CONDVENDA NOT IN (13) ",
    "  AND NVL(QKNFSAID.NUMCAR,0) <> 99999999 ",
    "  AND  QKNFSAID.SERIE NOT IN ('CP','CF') ",
    "  AND  QKNFSAID.ESPECIE NOT IN ('CP','CF') ",
};

// Grouping (one row per invoice), goods not yet returned, latest exit first.
constexpr const char* kDepoisDoFiltro[] = {
    "GROUP BY QKNFSAID.NUMNOTA, ",
    "         QKNFSAID.SERIE, ",
    "         QKNFSAID.SITUACAONFE, ",
    "         QKNFSAID.ESPECIE, ",
    "         QKNFSAID.DTSAIDA, ",
    "         QKNFSAID.CODSUPERVISOR, ",
    "         QKNFSAID.CODFILIAL, ",
    "         DECODE(NVL(QKNFSAID.CONDVENDA, 1),3,QKNFSAID.VLTOTGER, ",
    "                             "
    "DECODE(QKNFSAID.VLTOTALNF,NULL,QKNFSAID.VLTOTAL,QKNFSAID.VLTOTALNF)), ",
    "         QKCLIENT.TIPOFJ, ",
    "         NVL(QKNFSAID.CONDVENDA, 1), ",
    "         NVL(QKNFSAID.CODFILIALNF,QKNFSAID.CODFILIAL), ",
    "         NVL(QKNFSAID.VLOUTRASDESP,0), ",
    "         QKNFSAID.NUMTRANSVENDA, ",
    "         QKNFSAID.NUMPED, ",
    "         QKNFSAID.CODUSUR, ",
    "         QKNFSAID.CODCLI, ",
    "         QKNFSAID.NUMCAR, ",
    "         QKNFSAID.CODFISCAL, ",
    "         QKCLIENT.ESTENT, ",
    "         QKCLIENT.PERCOMCLI, ",
    "         QKUSUARI.PERCENT2, ",
    "         QKNFSAID.VLFRETE, ",
    "         QKNFSAID.GERACP, ",
    "         NVL(QKNFSAID.BROKER,'N'), ",
    "         NVL(QKNFSAID.PERBASEREDOUTRASDESP,0), ",
    "         NVL(QKNFSAID.VENDAASSISTIDA,'N'), ",
    "         NVL(QKNFSAID.CODUSUR2,0), ",
    "         NVL(QKNFSAID.CODUSUR3,0), ",
    "         NVL(QKNFSAID.CODUSUR4,0), ",
    "         NVL(QKNFSAID.COMISSAOMOT,0), ",
    "         NVL(QKNFSAID.VLTOTGER,0), ",
    "         QKNFSAID.CODCLINF, ",
    "         QKCLIENTNF.ESTENT ",
    "HAVING SUM(DECODE(NVL(QKMOV.QT,0),0,NVL(QKMOV.QTCONT,0), NVL(QKMOV.QT,0)) - "
    "NVL(QKMOV.QTDEVOL,0)) > 0 ",
    "ORDER BY QKNFSAID.DTSAIDA DESC ",
};

}  // namespace

// The statement is built in a fixed order. The prefix ends in AND conditions of its WHERE, so the
// optional filter must come right after it and before the suffix's GROUP BY; appended after the
// suffix it would follow ORDER BY. With pNumTransVenda 0 no filter is added, and every invoice
// that passes the fixed conditions is returned. Any other value, a fractional one included, is
// compared with NUMTRANSVENDA as given.
void TNotaSaidaDAO::PesquisarChave(db::Query& vQry, double pNumTransVenda) {
  // The query belongs to the caller and may still hold an earlier result and statement text.
  // Closing and clearing it first keeps the new lines from being appended to old ones.
  vQry.Close();
  vQry.Clear();
  // The prefix's WHERE already drops movement lines whose quantity (QT, or QTCONT when QT is 0 or
  // null) does not exceed QTDEVOL. QT 10 with QTDEVOL 10 leaves its line out, while QT 0, QTCONT 5
  // and QTDEVOL 2 keeps it with a balance of 3.
  for (const char* linha : kAntesDoFiltro) vQry.Add(linha);
  // An exact comparison with 0: only a true zero means every transaction.
  if (pNumTransVenda != 0) {
    vQry.Add("  AND QKNFSAID.NUMTRANSVENDA = :NUMTRANSVENDA ");
    // Bound right after the line that names :NUMTRANSVENDA, and only on this branch, so the
    // statement never carries the parameter without a value.
    vQry.SetDouble("NUMTRANSVENDA", pNumTransVenda);
  }
  // The suffix groups by every non-aggregated column of the prefix, so each invoice yields one
  // row. Its HAVING keeps invoices whose summed balance is above 0, and rows come out by DTSAIDA,
  // latest first.
  for (const char* linha : kDepoisDoFiltro) vQry.Add(linha);
  // Opened here, so the caller gets back a query already positioned on its result and any error in
  // the statement surfaces from this call.
  vQry.Open();
}

}  // namespace qk::tracking
