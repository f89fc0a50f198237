/*
 * Department search: Pesquisar and PesquisarEcommerce both call Consulta, which differs only in
 * adding the e-commerce condition. Each row becomes a TDepartamento.
 */
#include "catalog/consulta_catalogo.h"
#include "catalog/hierarquia.h"

namespace qk::catalog::departamento {
namespace {

void Consulta(TResultadoDepartamento& r, bool ecommerce, int32_t pCodDepartamento,
              const std::string& pDescricaoDepartamento) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKDEPTO.CODEPTO").Linha(",QKDEPTO.DESCRICAO").Linha("FROM QKDEPTO");
        sql.Linha("WHERE 1=1");
        if (ecommerce) sql.Linha("AND NVL(QKDEPTO.ENVIAECOMMERCE,'S') = 'S'");
        // A description such as "tool" is bound as "%tool%" and both sides are upper-cased, so it
        // matches "POWER TOOLS". A code of 0 leaves the code condition out.
        sql.FiltroInteiro("AND QKDEPTO.CODEPTO = :CODEPTO", "CODEPTO", pCodDepartamento)
            .FiltroTexto("AND UPPER( QKDEPTO.DESCRICAO ) LIKE UPPER( :DESCRICAO )", "DESCRICAO",
                         pDescricaoDepartamento, Comparacao::kContem)
            .Linha("ORDER BY QKDEPTO.CODEPTO");
      },
      [](const Linha& row, TDepartamento& item) {
        item.codigo_departamento = row.Inteiro("CODEPTO");
        item.descricao = row.Texto("DESCRICAO");
      });
}

}  // namespace

void Pesquisar(TResultadoDepartamento& r, int32_t pCodDepartamento,
               const std::string& pDescricaoDepartamento) {
  Consulta(r, false, pCodDepartamento, pDescricaoDepartamento);
}

// Same filters as Pesquisar, plus the ENVIAECOMMERCE condition, in which null counts as 'S'.
void PesquisarEcommerce(TResultadoDepartamento& r, int32_t pCodDepartamento,
                        const std::string& pDescricaoDepartamento) {
  Consulta(r, true, pCodDepartamento, pDescricaoDepartamento);
}

}  // namespace qk::catalog::departamento
