/*
 * Stock queries over QKEST joined with two branch settings. The select body built by CorpoEstoque
 * is shared by the plain, unchecked and paged searches, and LerEstoque turns each row into a
 * TEstoque. The checked operations first make sure the percentage setting exists and then hand the
 * statement to Consultar, which raises ERequisicaoSemDados when no row comes back.
 */
#include "catalog/estoque.h"

#include <cmath>

#include "catalog/consulta_catalogo.h"
#include "catalog/parametro_ecommerce.h"

namespace qk::catalog::estoque {
namespace {

enum class FiltroProduto {
  kQuandoInformado,  // left out when the code is 0
  kSempre,           // 0 looks for product code 0
};

// Lines 2 to 18 of the stock statement: everything after its first column.
void CorpoEstoque(Instrucao& sql, const std::string& pCodFilial, int32_t pCodProduto,
                  FiltroProduto filtro) {
  sql.Linha(",QKEST.CODPROD")
      .Linha(",(QKEST.QTESTGER - QKEST.QTBLOQUEADA - QKEST.QTRESERV -")
      .Linha("(CASE WHEN NVL(PARAMETROVENDAPENDENTE.VALOR,'N') = 'S' THEN")
      .Linha("QKEST.QTPENDENTE")
      .Linha("ELSE")
      .Linha("0")
      .Linha("END)")
      .Linha(
          ") * (TO_NUMBER(NVL(PARAMETROPERCESTDISPONIVEL.VALOR,0)) / 100) AS "
          "QUANTIDADEDISPONIVEL")
      .Linha("FROM QKEST")
      .Linha(",QKPARAMFILIAL PARAMETROVENDAPENDENTE")
      .Linha(",QKPARAMFILIAL PARAMETROPERCESTDISPONIVEL")
      .Linha("WHERE 1=1")
      .Linha("AND PARAMETROVENDAPENDENTE.NOME = 'CON_BLOQUEIAVENDAESTPENDENTE'")
      .Linha("AND PARAMETROPERCESTDISPONIVEL.NOME = 'PERCQUANTDISPONIVELECOMMERCE'")
      .Linha("AND PARAMETROPERCESTDISPONIVEL.CODFILIAL = QKEST.CODFILIAL")
      .Filtro(filtro == FiltroProduto::kSempre || pCodProduto != 0, "AND QKEST.CODPROD = :CODPROD",
              [&](db::Query& q) { q.SetInteger("CODPROD", pCodProduto); })
      .Filtro(true, "AND QKEST.CODFILIAL = :CODFILIAL",
              [&](db::Query& q) { q.SetString("CODFILIAL", pCodFilial); });
}

// Both the plain and the paged statements put CODFILIAL first in their select list, so this reader
// serves both; the paged statement's extra ID column is not read.
void LerEstoque(const Linha& row, TEstoque& e) {
  e.codigo_filial = row.Texto("CODFILIAL");
  e.codigo_produto = row.Inteiro("CODPROD");
  // For example, 81 units at 50% give 40.5, which is stored as 40; a negative result such as -1.5
  // becomes -1, since trunc cuts toward zero.
  e.quantidade_disponivel = std::trunc(row.Numero("QUANTIDADEDISPONIVEL"));
}

void Estoque(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto,
             FiltroProduto filtro) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKEST.CODFILIAL");
        CorpoEstoque(sql, pCodFilial, pCodProduto, filtro);
      },
      LerEstoque);
}

}  // namespace

void VerificarParametroPercQtDispECommerce(TResultadoEstoque& r) {
  if (!PrimeiroValorParametro(*r.conexao(), ParametroECommerce::kPercQuantDisponivel))
    throw EParametroPercQtDispECommerceNaoCriada();
}

void Pesquisar(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto) {
  VerificarParametroPercQtDispECommerce(r);
  Estoque(r, pCodFilial, pCodProduto, FiltroProduto::kQuandoInformado);
}

// When the branch has no percentage setting, the join yields no rows, so this call ends in
// ERequisicaoSemDados rather than in the setting's own error.
void PesquisarOutros(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto) {
  Estoque(r, pCodFilial, pCodProduto, FiltroProduto::kSempre);
}

void PesquisarPaginacao(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto,
                        int32_t pDe, int32_t pAte) {
  VerificarParametroPercQtDispECommerce(r);
  Consultar(
      r,
      [&](Instrucao& sql) {
        // ROWNUM is taken inside the inner select and filtered outside it, so the bounds apply to
        // the numbered rows; for example, pDe=11 and pAte=20 return rows 11 to 20.
        sql.Linha("SELECT * FROM").Linha("(SELECT QKEST.CODFILIAL, ROWNUM AS ID");
        CorpoEstoque(sql, pCodFilial, pCodProduto, FiltroProduto::kQuandoInformado);
        // The bounds go into the text; they are integers, so nothing a caller
        // sends can change the statement.
        sql.Linha(") WHERE ID BETWEEN " + std::to_string(pDe) + " AND " + std::to_string(pAte));
      },
      LerEstoque);
}

// COUNT(*) returns one row even when the branch has no stock, so this gives an item holding 0
// instead of raising ERequisicaoSemDados. It counts QKEST alone, without the settings join.
void ObterTotalEstoque(TResultadoEstoque& r, const std::string& Codigo_Filial) {
  VerificarParametroPercQtDispECommerce(r);
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT COUNT(*) AS TOTAL")
            .Linha("FROM QKEST WHERE")
            .Filtro(true, "QKEST.CODFILIAL = :CODFILIAL",
                    [&](db::Query& q) { q.SetString("CODFILIAL", Codigo_Filial); });
      },
      [](const Linha& row, TEstoque& e) { e.totalEstoque = row.Inteiro("TOTAL"); });
}

}  // namespace qk::catalog::estoque
