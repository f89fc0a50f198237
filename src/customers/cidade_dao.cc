/*
 * Builds and opens the city search: a fixed SELECT over QKCIDADE, with one AND clause and one bind
 * added for each filter that is given.
 */
#include "customers/cidade_dao.h"

#include "customers/string_funcoes.h"

namespace qk {

void TCidadeDAO::Pesquisar(db::Query& pQry, int32_t pCodigo_IBGE, const std::string& pNomeCidade,
                           const std::string& pUF) const {
  FConexaoBancoDados->ConfiguraQuery(pQry);
  pQry.Add("SELECT QKCIDADE.CODCIDADE ");
  pQry.Add("      ,QKCIDADE.NOMECIDADE ");
  pQry.Add("      ,QKCIDADE.CODIBGE ");
  pQry.Add("      ,QKCIDADE.UF ");
  pQry.Add("FROM QKCIDADE ");
  // WHERE 1=1 lets every filter below start with AND, whichever of them are present.
  pQry.Add("WHERE 1=1 ");
  if (pCodigo_IBGE != 0) {
    pQry.Add("  AND QKCIDADE.CODIBGE = :CODIBGE ");
    pQry.SetInteger("CODIBGE", pCodigo_IBGE);
  }
  if (!Aparar(pNomeCidade).empty()) {
    // Both sides go through the same TRANSLATE and UPPER, so 'São Paulo' given and 'SAO PAULO'
    // stored compare equal.
    pQry.Add(
        "  AND UPPER(TRANSLATE(QKCIDADE.NOMECIDADE,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
        "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) = ");
    pQry.Add(
        "       UPPER(TRANSLATE( :NOMECIDADE ,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
        "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) ");
    pQry.SetString("NOMECIDADE", pNomeCidade);
  }
  if (!Aparar(pUF).empty()) {
    pQry.Add("  AND UPPER(QKCIDADE.UF) = UPPER( :UF ) ");
    pQry.SetString("UF", pUF);
  }
  pQry.Add("ORDER BY QKCIDADE.CODCIDADE");
  pQry.Open();
}

}  // namespace qk
