/*
 * Database access for order cancellation. The two insert methods copy an order into the
 * cancellation tables with INSERT ... SELECT statements. The header goes from QKPEDC to QKNFCAN,
 * and the items, joined from QKPEDI, go to QKNFCANITEM. Each copy is stamped with the cancelling
 * user, reason, description and the database's current date. CancelarNota instead calls the
 * cancellation stored procedure and reads its message back. Each method opens its own ScopedQuery
 * on the shared connection and runs one statement.
 */
#include "orders/cancelamento_dao.h"

#include <cmath>

namespace qk {

void TCancelamentoDAO::InserirNFCAN(double pNumped, int32_t pCodigoRotina, int32_t pCodigoUsuario,
                                    const std::string& pMotivo, const std::string& pDescricao) {
  ScopedQuery q(*FConexaoBancoDados);
  // Close and Clear start the statement from empty text and binds, whatever state the scoped query
  // had.
  q->Close();
  q->Clear();
  q->Add("INSERT INTO QKNFCAN ( ");
  q->Add("  QKNFCAN.DATAEMISSAO, QKNFCAN.CODFUNCCANC, QKNFCAN.DATACANC, ");
  q->Add("  QKNFCAN.VLTOTAL, QKNFCAN.CODCLI, QKNFCAN.MOTIVO, QKNFCAN.NUMPED, ");
  q->Add("  QKNFCAN.NUMCAR, QKNFCAN.CODROTINA, QKNFCAN.DESCRICAO, QKNFCAN.CODUSUR, ");
  q->Add("  QKNFCAN.NUMORCA, QKNFCAN.NUMORCAFILIAL, QKNFCAN.NUMPEDRCA, ");
  q->Add("  QKNFCAN.CODPLPAG, QKNFCAN.CODCOB, QKNFCAN.CODFILIAL, QKNFCAN.ORIGEMPED, ");
  q->Add("  QKNFCAN.CONDVENDA, QKNFCAN.TOTPESO, QKNFCAN.TOTVOLUME, ");
  q->Add("  QKNFCAN.HORACANC, QKNFCAN.NUMPEDCLI ");
  q->Add(") ( ");
  // The select list must match the column list position by position. DATACANC gets only the day
  // through TRUNC(SYSDATE), while HORACANC gets the full SYSDATE.
  q->Add("  SELECT QKPEDC.DATA, :CODFUNCCANC , TRUNC(SYSDATE) , ");
  q->Add("         QKPEDC.VLTOTAL , QKPEDC.CODCLI , :MOTIVO , QKPEDC.NUMPED , ");
  q->Add("         QKPEDC.NUMCAR , :CODROTINA , :DESCRICAO , QKPEDC.CODUSUR , ");
  q->Add("         QKPEDC.NUMORCA , QKPEDC.NUMORCAFILIAL , QKPEDC.NUMPEDRCA , ");
  q->Add("         QKPEDC.CODPLPAG , QKPEDC.CODCOB , QKPEDC.CODFILIAL , QKPEDC.ORIGEMPED , ");
  q->Add("         QKPEDC.CONDVENDA , QKPEDC.TOTPESO , QKPEDC.TOTVOLUME , ");
  q->Add("         SYSDATE , QKPEDC.NUMPEDCLI ");
  q->Add("  FROM QKPEDC ");
  // If no QKPEDC row has this NUMPED, the select returns nothing and the insert adds no row
  // without raising an error.
  q->Add("  WHERE 1=1 ");
  q->Add("    AND QKPEDC.NUMPED = :NUMPED ");
  q->Add(") ");
  q->SetInteger("CODFUNCCANC", pCodigoUsuario);
  q->SetString("MOTIVO", pMotivo);
  q->SetInteger("CODROTINA", pCodigoRotina);
  q->SetString("DESCRICAO", pDescricao);
  // The order number is bound as the double it arrived as, without the truncation CancelarNota
  // applies.
  q->SetDouble("NUMPED", pNumped);
  q->Execute();
}

void TCancelamentoDAO::InserirNFCANItens(double pNumped, int32_t pCodigoUsuario,
                                         const std::string& pMotivo,
                                         const std::string& pDescricao) {
  ScopedQuery q(*FConexaoBancoDados);
  q->Close();
  q->Clear();
  q->Add("INSERT INTO QKNFCANITEM ( ");
  q->Add(" QKNFCANITEM.DATAEMISSAO, QKNFCANITEM.CODFUNCCANC, QKNFCANITEM.DATACANC, ");
  q->Add(" QKNFCANITEM.CODPROD, QKNFCANITEM.QT, QKNFCANITEM.PVENDA, QKNFCANITEM.PTABELA, ");
  q->Add(" QKNFCANITEM.NUMSEQ, QKNFCANITEM.CODCLI, QKNFCANITEM.MOTIVO, QKNFCANITEM.NUMPED, ");
  q->Add(" QKNFCANITEM.NUMCAR, QKNFCANITEM.DESCRICAO, QKNFCANITEM.PBASERCA, ");
  q->Add(" QKNFCANITEM.HORACANC, QKNFCANITEM.CODAUXILIAR ");
  q->Add(") ( ");
  q->Add("SELECT QKPEDI.DATA , :CODFUNCCANC , TRUNC(SYSDATE), QKPEDI.CODPROD, ");
  q->Add("       QKPEDI.QT, QKPEDI.PVENDA, QKPEDI.PTABELA, QKPEDI.NUMSEQ, ");
  q->Add("       QKPEDC.CODCLI, :MOTIVO , QKPEDI.NUMPED, QKPEDC.NUMCAR, ");
  q->Add("       :DESCRICAO , QKPEDI.PBASERCA, SYSDATE, ");
  q->Add("       QKPEDI.CODAUXILIAR ");
  q->Add("FROM QKPEDC, ");
  q->Add("     QKPEDI ");
  q->Add("WHERE 1=1 ");
  // The join inserts one row per QKPEDI item of the order and takes the customer and load number
  // from its header. An order with no items inserts nothing.
  q->Add("  AND QKPEDC.NUMPED = QKPEDI.NUMPED ");
  q->Add("  AND QKPEDC.NUMPED = :NUMPED ");
  q->Add(") ");
  q->SetInteger("CODFUNCCANC", pCodigoUsuario);
  q->SetString("MOTIVO", pMotivo);
  q->SetString("DESCRICAO", pDescricao);
  q->SetDouble("NUMPED", pNumped);
  q->Execute();
}

bool TCancelamentoDAO::CancelarNota(const std::string& pNomeFunc, double pTransVenda,
                                    const std::string& pMotivo, std::string& pMensagem) {
  // The message is cleared first, so a caller whose Execute throws never sees an earlier message.
  pMensagem.clear();
  ScopedQuery q(*FConexaoBancoDados);
  q->Close();
  q->Clear();
  q->Add("--Cancelar Nota. Atualizada na 1400");
  q->Add("BEGIN ");
  q->Add(
      "  P_QK_CACELA_NF( :PNCODIGOFUNCIONARIO , :PNNUMTRANSVENDA , :PVC2MOTIVOCANCEL , "
      ":PVC2MENSSAGEM ); ");
  q->Add("END; ");
  q->SetString("PNCODIGOFUNCIONARIO", pNomeFunc);
  // Only the integer part is passed; for example, 1234.9 becomes 1234, and -7.5 becomes -7.
  q->SetDouble("PNNUMTRANSVENDA", std::trunc(pTransVenda));
  q->SetString("PVC2MOTIVOCANCEL", pMotivo);
  // The message parameter is bound in/out with a placeholder value, so the procedure's answer can
  // be read back after Execute.
  q->SetOutString("PVC2MENSSAGEM", "TEMP", db::BindDirection::InOut);
  q->Execute();
  pMensagem = q->ParamAsString("PVC2MENSSAGEM");
  // Only the exact text OK counts as success. Any other answer, an empty one included, means
  // failure, and the caller still gets the message.
  return pMensagem == "OK";
}

}  // namespace qk
