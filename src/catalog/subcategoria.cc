/*
 * Lists subcategories for the plain and e-commerce queries through one Consulta. Consulta adds the
 * ENVIAECOMMERCE line only for the e-commerce variant and orders rows by section, category, then
 * subcategory. The parent codes are separate, optional filters, so a subcategory code given alone
 * is matched under any section and category. Each row is read into a TSubCategoria.
 */
#include "catalog/consulta_catalogo.h"
#include "catalog/hierarquia.h"

namespace qk::catalog::subcategoria {
namespace {

// Unlike the other levels, the description is an exact match (ignoring case).
void Consulta(TResultadoSubCategoria& r, bool ecommerce, int32_t pCodSec, int32_t pCodCategoria,
              int32_t pCodSubCategoria, const std::string& pDescricao_SubCategoria) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKSUBCATEGORIA.CODSEC")
            .Linha(",QKSUBCATEGORIA.CODCATEGORIA")
            .Linha(",QKSUBCATEGORIA.CODSUBCATEGORIA")
            .Linha(",QKSUBCATEGORIA.SUBCATEGORIA")
            .Linha("FROM QKSUBCATEGORIA")
            .Linha("WHERE 1=1");
        // NVL counts a null ENVIAECOMMERCE as 'S'.
        if (ecommerce) sql.Linha("AND NVL(QKSUBCATEGORIA.ENVIAECOMMERCE,'S')='S'");
        // The description is compared with '=' and kIgual, so 'Parafusos' finds 'PARAFUSOS' but
        // not 'PARAFUSOS INOX'.
        sql.FiltroInteiro("AND QKSUBCATEGORIA.CODSEC = :CODSEC", "CODSEC", pCodSec)
            .FiltroInteiro("AND QKSUBCATEGORIA.CODCATEGORIA = :CODCATEGORIA", "CODCATEGORIA",
                           pCodCategoria)
            .FiltroInteiro("AND QKSUBCATEGORIA.CODSUBCATEGORIA = :CODSUBCATEGORIA",
                           "CODSUBCATEGORIA", pCodSubCategoria)
            .FiltroTexto("AND UPPER( QKSUBCATEGORIA.SUBCATEGORIA ) = UPPER( :SUBCATEGORIA )",
                         "SUBCATEGORIA", pDescricao_SubCategoria, Comparacao::kIgual)
            .Linha("ORDER BY QKSUBCATEGORIA.CODSEC")
            .Linha(",QKSUBCATEGORIA.CODCATEGORIA")
            .Linha(",QKSUBCATEGORIA.CODSUBCATEGORIA");
      },
      [](const Linha& row, TSubCategoria& item) {
        // descricao comes from the SUBCATEGORIA column; this table has no DESCRICAO column in the
        // select.
        item.codigo_subcategoria = row.Inteiro("CODSUBCATEGORIA");
        item.codigo_secao = row.Inteiro("CODSEC");
        item.codigo_categoria = row.Inteiro("CODCATEGORIA");
        item.descricao = row.Texto("SUBCATEGORIA");
      });
}

}  // namespace

void Pesquisar(TResultadoSubCategoria& r, int32_t pCodSec, int32_t pCodCategoria,
               int32_t pCodSubCategoria, const std::string& pDescricao_SubCategoria) {
  Consulta(r, false, pCodSec, pCodCategoria, pCodSubCategoria, pDescricao_SubCategoria);
}

void PesquisarEcommerce(TResultadoSubCategoria& r, int32_t pCodSec, int32_t pCodCategoria,
                        int32_t pCodSubCategoria, const std::string& pDescricao_SubCategoria) {
  Consulta(r, true, pCodSec, pCodCategoria, pCodSubCategoria, pDescricao_SubCategoria);
}

}  // namespace qk::catalog::subcategoria
