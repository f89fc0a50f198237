/*
 * Lists sections for the plain and e-commerce queries through one shared Consulta. Consulta adds
 * the ENVIAECOMMERCE line only for the e-commerce variant and otherwise builds the same filtered
 * statement. Rows are ordered by department, then section, and each is read into a TSecao by
 * column name.
 */
#include "catalog/consulta_catalogo.h"
#include "catalog/hierarquia.h"

namespace qk::catalog::secao {
namespace {

void Consulta(TResultadoSecao& r, bool ecommerce, int32_t pCodigo_Departamento,
              int32_t pCodigo_Secao, const std::string& pDescricao_Secao) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKSECAO.CODSEC").Linha(",QKSECAO.DESCRICAO").Linha(",QKSECAO.CODEPTO");
        sql.Linha("FROM QKSECAO").Linha("WHERE 1=1");
        // NVL counts a null ENVIAECOMMERCE as 'S', so unmarked sections are still sent.
        if (ecommerce) sql.Linha("AND NVL(QKSECAO.ENVIAECOMMERCE,'S') = 'S'");
        // The description goes through UPPER on both sides of LIKE, so the case of
        // pDescricao_Secao does not matter.
        sql.FiltroInteiro("AND QKSECAO.CODEPTO = :CODEPTO", "CODEPTO", pCodigo_Departamento)
            .FiltroInteiro("AND QKSECAO.CODSEC = :CODSEC", "CODSEC", pCodigo_Secao)
            .FiltroTexto("AND UPPER( QKSECAO.DESCRICAO ) LIKE UPPER( :DESCRICAO )", "DESCRICAO",
                         pDescricao_Secao, Comparacao::kContem)
            .Linha("ORDER BY QKSECAO.CODEPTO")
            .Linha(",QKSECAO.CODSEC");
      },
      [](const Linha& row, TSecao& item) {
        item.codigo_departamento = row.Inteiro("CODEPTO");
        item.codigo_secao = row.Inteiro("CODSEC");
        item.descricao = row.Texto("DESCRICAO");
      });
}

}  // namespace

void Pesquisar(TResultadoSecao& r, int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
               const std::string& pDescricao_Secao) {
  Consulta(r, false, pCodigo_Departamento, pCodigo_Secao, pDescricao_Secao);
}

void PesquisarEcommerce(TResultadoSecao& r, int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                        const std::string& pDescricao_Secao) {
  Consulta(r, true, pCodigo_Departamento, pCodigo_Secao, pDescricao_Secao);
}

}  // namespace qk::catalog::secao
