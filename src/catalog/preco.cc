/*
 * Builds the four price statements on top of Consultar. Precos supplies the five shared SELECT
 * columns and the ordering by region, then product. Each public function fills in the rest of the
 * select list, the FROM list and the WHERE lines. Every row is read into a TPreco the same way, so
 * every body must provide a CODFILIAL column. Only Pesquisar first checks the REGIAOECOMMERCE
 * setting, which can raise before any statement runs.
 */
#include "catalog/preco.h"

#include "catalog/consulta_catalogo.h"
#include "catalog/parametro_ecommerce.h"

namespace qk::catalog::preco {
namespace {

// The first five lines, the statement's own lines, then the ordering lines.
template <class Corpo>
void Precos(TResultadoPreco& r, Corpo&& corpo) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKTABPR.NUMREGIAO")
            .Linha(",QKTABPR.CODPROD")
            .Linha(",QKTABPR.PVENDA1")
            .Linha(",QKTABPR.PERDESCMAX")
            .Linha(",PERMAXVENDA.VALOR AS PERMAXVENDA");
        corpo(sql);
        sql.Linha("ORDER BY QKTABPR.NUMREGIAO").Linha(",QKTABPR.CODPROD");
      },
      [](const Linha& row, TPreco& p) {
        p.codigo_produto = row.Inteiro("CODPROD");
        p.preco_venda = row.Numero("PVENDA1");
        p.numero_regiao = row.Numero("NUMREGIAO");
        // CODFILIAL is the column name each body gives its branch column; in the customer query it
        // is the alias of QKTABPRCLI.CODFILIALNF.
        p.codigo_filial = row.Texto("CODFILIAL");
      });
}

}  // namespace

void VerificarParametroRegiaoECommerce(TResultadoPreco& r) {
  const auto valor = PrimeiroValorParametro(*r.conexao(), ParametroECommerce::kRegiao);
  if (!valor) throw EParametroRegiaoECommerceNaoCriado();
  // A row that exists but has a null value, or a value that converts to 0, raises NaoInformado.
  // Having no row at all raises NaoCriado instead.
  if (db::is_null(*valor) || db::value_as_integer(*valor) == 0)
    throw EParametroRegiaoECommerceNaoInformado();
}

void Pesquisar(TResultadoPreco& r, int32_t pCodigo_Produto) {
  VerificarParametroRegiaoECommerce(r);
  Precos(r, [&](Instrucao& sql) {
    // REGIAOECOMMERCE rows from every branch join QKTABPR, so prices come back for each region
    // those rows name. NVL turns a null value into region 0, so a null row can only match a region
    // numbered 0.
    sql.Linha(",QKREGIAO.CODFILIAL")
        .Linha("FROM QKTABPR")
        .Linha(",QKPARAMFILIAL PARAMETROREGIAOECOMMERCE")
        .Linha(",QKPARAMFILIAL PERMAXVENDA")
        .Linha(",QKREGIAO")
        .Linha("WHERE 1=1")
        .Linha("AND PERMAXVENDA.NOME LIKE 'CON_PERMAXVENDA'")
        .Linha("AND PARAMETROREGIAOECOMMERCE.NOME LIKE 'REGIAOECOMMERCE'")
        .Linha("AND QKTABPR.NUMREGIAO = TO_NUMBER(NVL(PARAMETROREGIAOECOMMERCE.VALOR,0))")
        .Linha("AND QKREGIAO.NUMREGIAO = QKTABPR.NUMREGIAO")
        .FiltroInteiro("AND QKTABPR.CODPROD = :CODPROD", "CODPROD", pCodigo_Produto);
  });
}

void PesquisarPorRegiao(TResultadoPreco& r, int32_t pCodigo_Produto, int32_t pNumero_Regiao) {
  Precos(r, [&](Instrucao& sql) {
    // There is no REGIAOECOMMERCE join here, so the shop's region setting plays no part; the
    // region comes only from pNumero_Regiao.
    sql.Linha(",QKREGIAO.CODFILIAL")
        .Linha("FROM QKTABPR")
        .Linha(",QKPARAMFILIAL PERMAXVENDA")
        .Linha(",QKREGIAO")
        .Linha("WHERE 1=1")
        .Linha("AND PERMAXVENDA.NOME LIKE 'CON_PERMAXVENDA'")
        .Linha("AND QKREGIAO.NUMREGIAO = QKTABPR.NUMREGIAO")
        .FiltroInteiro("AND QKTABPR.NUMREGIAO = :NUMREGIAO", "NUMREGIAO", pNumero_Regiao)
        .FiltroInteiro("AND QKTABPR.CODPROD = :CODPROD", "CODPROD", pCodigo_Produto);
  });
}

void PesquisarPorRegiaoPorFilial(TResultadoPreco& r, int32_t pCodigo_Produto,
                                 int32_t pNumero_Regiao, const std::string& pCodigo_Filial) {
  Precos(r, [&](Instrucao& sql) {
    // The join condition sits on the WHERE line itself, with no 'WHERE 1=1' before it, so every
    // filter after it must start with AND.
    sql.Linha(",QKREGIAO.CODFILIAL")
        .Linha("FROM QKTABPR")
        .Linha(",QKPARAMFILIAL PERMAXVENDA")
        .Linha(",QKREGIAO")
        .Linha("WHERE QKREGIAO.NUMREGIAO = QKTABPR.NUMREGIAO")
        .Linha("AND PERMAXVENDA.NOME LIKE 'CON_PERMAXVENDA'")
        .FiltroInteiro("AND QKTABPR.NUMREGIAO = :NUMREGIAO", "NUMREGIAO", pNumero_Regiao)
        .FiltroTexto("AND NVL(QKREGIAO.CODFILIAL,'99') = :CODFILIAL", "CODFILIAL", pCodigo_Filial,
                     Comparacao::kIgual)
        .FiltroInteiro("AND QKTABPR.CODPROD = :CODPROD", "CODPROD", pCodigo_Produto);
  });
}

void PesquisarPorRegiaoPorFilialPorCliente(TResultadoPreco& r, int32_t pCodigo_Produto,
                                           int32_t pNumero_Regiao,
                                           const std::string& pCodigo_Filial, int32_t pCodCli,
                                           double pCodCliWeb) {
  // QKTABPRCLI ties a customer to a region, and that region must match both QKTABPR and QKREGIAO.
  // A customer with several ties yields one row per tied region and product. pCodCliWeb is a
  // double, filtered only when it is not exactly 0.0 and bound with SetDouble.
  Precos(r, [&](Instrucao& sql) {
    sql.Linha(",QKTABPRCLI.CODFILIALNF AS CODFILIAL")
        .Linha("FROM QKTABPR")
        .Linha(",QKPARAMFILIAL PERMAXVENDA")
        .Linha(",QKREGIAO")
        .Linha(",QKTABPRCLI")
        .Linha(",QKCLIENT")
        .Linha("WHERE QKREGIAO.NUMREGIAO = QKTABPR.NUMREGIAO")
        .Linha("AND QKTABPR.NUMREGIAO  = QKTABPRCLI.NUMREGIAO")
        .Linha("AND QKREGIAO.NUMREGIAO = QKTABPRCLI.NUMREGIAO")
        .Linha("AND QKCLIENT.CODCLI    = QKTABPRCLI.CODCLI")
        .Linha("AND PERMAXVENDA.NOME LIKE 'CON_PERMAXVENDA'")
        .FiltroInteiro("AND QKTABPR.NUMREGIAO = :NUMREGIAO", "NUMREGIAO", pNumero_Regiao)
        .FiltroTexto("AND NVL(QKTABPRCLI.CODFILIALNF,'99') = :CODFILIAL", "CODFILIAL",
                     pCodigo_Filial, Comparacao::kIgual)
        .FiltroInteiro("AND QKTABPR.CODPROD = :CODPROD", "CODPROD", pCodigo_Produto)
        .FiltroInteiro("AND QKCLIENT.CODCLI = :CODCLI", "CODCLI", pCodCli)
        .Filtro(pCodCliWeb != 0.0, "AND QKCLIENT.CODCLIWEB = :CODCLIWEB",
                [&](db::Query& q) { q.SetDouble("CODCLIWEB", pCodCliWeb); });
  });
}

}  // namespace qk::catalog::preco
