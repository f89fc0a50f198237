/*
 * Branch queries. Filiais owns the select list, the row mapping and the ordering, and each public
 * search passes a callback that adds its extra tables and WHERE conditions in between. Pesquisar
 * first checks that the setting exists and then keeps only the branches flagged for e-commerce;
 * PesquisarOutros looks up one branch without that check.
 */
#include "catalog/filial.h"

#include "catalog/consulta_catalogo.h"
#include "catalog/parametro_ecommerce.h"

namespace qk::catalog::filial {
namespace {

template <class Condicoes>
void Filiais(TResultadoFilial& r, Condicoes&& condicoes) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT")
            .Linha("QKFILIAL.CODIGO")
            .Linha(",QKFILIAL.RAZAOSOCIAL")
            .Linha(",QKFILIAL.ENDERECO")
            .Linha(",QKFILIAL.CIDADE")
            .Linha(",QKFILIAL.UF")
            .Linha(",REPLACE(REPLACE(REPLACE(REPLACE(QKFILIAL.CEP,'-'),'.'),'/'),' ') AS CEP")
            .Linha(",REPLACE(REPLACE(REPLACE(REPLACE(QKFILIAL.CGC,'-'),'.'),'/'),' ') AS CGC")
            .Linha(",QKFILIAL.FANTASIA")
            .Linha("FROM QKFILIAL");
        // The callback's text goes right after FROM QKFILIAL, so any extra tables must come first,
        // each starting with a comma, followed by its WHERE.
        condicoes(sql);
        sql.Linha("ORDER BY QKFILIAL.CODIGO").Linha(",QKFILIAL.RAZAOSOCIAL");
      },
      [](const Linha& row, TFilial& f) {
        f.codigo = row.Texto("CODIGO");
        f.razao_social = row.Texto("RAZAOSOCIAL");
        f.fantasia = row.Texto("FANTASIA");
        f.cgc = row.Texto("CGC");
        f.endereco = row.Texto("ENDERECO");
        f.cidade = row.Texto("CIDADE");
        f.uf = row.Texto("UF");
        f.cep = row.Texto("CEP");
      });
}

}  // namespace

void VerificarParametroFilialECommerce(TResultadoFilial& r) {
  if (!PrimeiroValorParametro(*r.conexao(), ParametroECommerce::kFilial))
    throw EParametroFilialECommerceNaoCriado();
}

void Pesquisar(TResultadoFilial& r, const std::string& pCodigo_Filial) {
  VerificarParametroFilialECommerce(r);
  Filiais(r, [&](Instrucao& sql) {
    // An empty code leaves the code condition out, which lists every flagged branch.
    sql.Linha(",QKPARAMFILIAL PARAMETROFILIALECOMMERCE")
        .Linha("WHERE 1=1")
        .Linha("AND PARAMETROFILIALECOMMERCE.NOME LIKE 'ECOMMERCE'")
        .Linha("AND PARAMETROFILIALECOMMERCE.VALOR = 'S'")
        .Linha("AND PARAMETROFILIALECOMMERCE.CODFILIAL = QKFILIAL.CODIGO")
        .FiltroTexto("AND QKFILIAL.CODIGO = :CODIGO", "CODIGO", pCodigo_Filial, Comparacao::kIgual);
  });
}

void PesquisarOutros(TResultadoFilial& r, const std::string& pCodigo_Filial) {
  Filiais(r, [&](Instrucao& sql) {
    // Branch '99' is left out even when its code is asked for, so PesquisarOutros(r, "99") raises
    // ERequisicaoSemDados.
    sql.Linha("WHERE QKFILIAL.CODIGO <> '99'")
        .Filtro(true, "AND QKFILIAL.CODIGO = :CODIGO",
                [&](db::Query& q) { q.SetString("CODIGO", pCodigo_Filial); });
  });
}

}  // namespace qk::catalog::filial
