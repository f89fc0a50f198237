/*
 * Category search in two forms that share one statement. Pesquisar and PesquisarEcommerce both go
 * through Consulta, which builds the SQL and has the shared Consultar pattern turn each row into a
 * TCategoria. The e-commerce flag is the only difference between them.
 */
#include "catalog/consulta_catalogo.h"
#include "catalog/hierarquia.h"

namespace qk::catalog::categoria {
namespace {

// The category condition stands before the section condition, although the
// section is the first parameter.
void Consulta(TResultadoCategoria& r, bool ecommerce, int32_t pCodigoSecao,
              int32_t pCodigoCategoria, const std::string& pDescricao_Categoria) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKCATEGORIA.CODSEC")
            .Linha(",QKCATEGORIA.CODCATEGORIA")
            .Linha(",QKCATEGORIA.CATEGORIA")
            .Linha("FROM QKCATEGORIA")
            .Linha("WHERE 1=1");
        // Rows whose ENVIAECOMMERCE is null count as sent, so only a stored value other than 'S'
        // drops a category.
        if (ecommerce) sql.Linha("AND NVL(QKCATEGORIA.ENVIAECOMMERCE,'S')='S'");
        sql.FiltroInteiro("AND QKCATEGORIA.CODCATEGORIA = :CODCATEGORIA", "CODCATEGORIA",
                          pCodigoCategoria)
            .FiltroInteiro("AND QKCATEGORIA.CODSEC = :CODSEC", "CODSEC", pCodigoSecao)
            .FiltroTexto("AND UPPER( QKCATEGORIA.CATEGORIA ) LIKE UPPER( :CATEGORIA )", "CATEGORIA",
                         pDescricao_Categoria, Comparacao::kContem)
            .Linha("ORDER BY QKCATEGORIA.CODSEC")
            .Linha(",QKCATEGORIA.CODCATEGORIA");
      },
      [](const Linha& row, TCategoria& item) {
        // The column names must match the select list above; a NULL code reads as 0.
        item.codigo_categoria = row.Inteiro("CODCATEGORIA");
        item.codigo_secao = row.Inteiro("CODSEC");
        item.descricao = row.Texto("CATEGORIA");
      });
}

}  // namespace

// With 0, 0 and an empty description, every category is listed, ordered by section and then by
// category code. When nothing matches, Consultar raises ERequisicaoSemDados.
void Pesquisar(TResultadoCategoria& r, int32_t pCodigoSecao, int32_t pCodigoCategoria,
               const std::string& pDescricao_Categoria) {
  Consulta(r, false, pCodigoSecao, pCodigoCategoria, pDescricao_Categoria);
}

void PesquisarEcommerce(TResultadoCategoria& r, int32_t pCodigoSecao, int32_t pCodigoCategoria,
                        const std::string& pDescricao_Categoria) {
  Consulta(r, true, pCodigoSecao, pCodigoCategoria, pDescricao_Categoria);
}

}  // namespace qk::catalog::categoria
