/*
 * Builds the SQL of the customer count, the filtered search and the paged search, and reads their
 * rows into TCliente. Each public function hands Consultar two callables: one that appends lines
 * and filters to an Instrucao, and one that reads a row into a TCliente (LerCliente for both
 * searches, a lambda for the count); Consultar fills the TResultadoCliente. Colunas gives both
 * searches the same select list after CODCLI, which is the set of columns LerCliente reads. Every
 * filter starts with AND after a "WHERE 1=1" line, so any subset of filters can be appended in any
 * combination.
 */
#include "customers/consulta_clientes.h"

#include "catalog/consulta_catalogo.h"
#include "customers/string_funcoes.h"

namespace qk::customers {
namespace {

using catalog::Consultar;
using catalog::Instrucao;
using catalog::Linha;

// A condition that is always true, so that Filtro appends the closing text of the paged query
// unconditionally.
constexpr bool kSempre = true;

// The select list after the customer code, shared by both searches.
void Colunas(Instrucao& sql) {
  // The nested two-argument REPLACE calls remove hyphens, dots, slashes and blanks, so a stored
  // CGCENT of "12.345.678/0001-90" comes back as "12345678000190". The same is done for the phones
  // and the CEP. Nulls get defaults: TIPOFJ 'F', BLOQUEIO 'N', NUMREGIAO 0. EXCLUIDO is derived
  // from whether DTEXCLUSAO is set. PERTXFIM is null when the customer's plan has no QKPLPAG row,
  // because the NVL is inside the subquery.
  sql.Linha("      ,QKCLIENT.CODCLIWEB ")
      .Linha("      ,QKCLIENT.EMAIL ")
      .Linha("      ,QKCLIENT.CLIENTE ")
      .Linha("      ,QKCLIENT.FANTASIA ")
      .Linha(
          "      ,REPLACE(REPLACE(REPLACE(REPLACE(QKCLIENT.CGCENT,'-'),'.'),'/'),' ') AS CGCENT ")
      .Linha("      ,NVL(QKCLIENT.TIPOFJ,'F') AS TIPOFJ ")
      .Linha("      ,QKCLIENT.IMENT ")
      .Linha("      ,QKCLIENT.IEENT ")
      .Linha("      ,QKCLIENT.DTNASC ")
      .Linha(
          "      ,REPLACE(REPLACE(REPLACE(REPLACE(QKCLIENT.TELCOM,'-'),'.'),'/'),' ') AS TELCOM ")
      .Linha(
          "      ,REPLACE(REPLACE(REPLACE(REPLACE(QKCLIENT.TELCELENT,'-'),'.'),'/'),' ') AS "
          "TELCELENT ")
      .Linha(
          "      ,REPLACE(REPLACE(REPLACE(REPLACE(QKCLIENT.TELENT,'-'),'.'),'/'),' ') AS TELENT ")
      .Linha("      ,QKCLIENT.RG ")
      .Linha("      ,QKCLIENT.ORGAORG ")
      .Linha("      ,QKCLIENT.CODMUNICIPIO ")
      .Linha("      ,QKCLIENT.CODCIDADE ")
      .Linha("      ,QKCLIENT.ENDERCOM ")
      .Linha("      ,QKCLIENT.NUMEROCOM ")
      .Linha("      ,QKCLIENT.COMPLEMENTOCOM ")
      .Linha("      ,QKCLIENT.BAIRROCOM ")
      .Linha(
          "      ,REPLACE(REPLACE(REPLACE(REPLACE(QKCLIENT.CEPCOM,'-'),'.'),'/'),' ') AS CEPCOM ")
      .Linha("      ,QKCLIENT.MUNICCOM ")
      .Linha("      ,QKCLIENT.ESTCOM ")
      .Linha("      ,QKCLIENT.CODPAIS ")
      .Linha("      ,NVL(QKCLIENT.BLOQUEIO,'N') AS BLOQUEIO ")
      .Linha("      ,CASE WHEN (QKCLIENT.DTEXCLUSAO IS NULL) THEN ")
      .Linha("            'N' ")
      .Linha("       ELSE ")
      .Linha("            'S' ")
      .Linha("       END AS EXCLUIDO ")
      .Linha("      ,QKCLIENT.DTEXCLUSAO ")
      .Linha(
          "      ,NVL((SELECT P.NUMREGIAO FROM QKPRACA P WHERE P.CODPRACA = QKCLIENT.CODPRACA),0) "
          "AS NUMREGIAO ")
      .Linha("      ,QKCLIENT.CODCOB ")
      .Linha("      ,QKCLIENT.CODPLPAG ")
      .Linha(
          "      ,(SELECT NVL(QKPLPAG.PERTXFIM,0) AS PERTXFIM FROM QKPLPAG WHERE QKPLPAG.CODPLPAG "
          "= QKCLIENT.CODPLPAG) AS  PERTXFIM");
}

// The two conditions share the flag, so they are added together or not at all; neither binds a
// parameter, hence the empty lambdas.
void FiltroAtivos(Instrucao& sql, bool Somente_Ativos) {
  sql.Filtro(Somente_Ativos, "  AND NVL(QKCLIENT.BLOQUEIO,'N') = 'N' ", [](db::Query&) {})
      .Filtro(Somente_Ativos, "  AND QKCLIENT.DTEXCLUSAO IS NULL ", [](db::Query&) {});
}

// The code and name filters of Pesquisar, without the CPF/CNPJ and e-commerce filters. Only "0"
// turns the name filter off. The name is wrapped in %, so "" becomes "%%", which matches every
// non-null name.
void FiltrosCodigoNomeAtivos(Instrucao& sql, int32_t Codigo_Cliente,
                             const std::string& Nome_Cliente, bool Somente_Ativos) {
  sql.FiltroInteiro("  AND QKCLIENT.CODCLI = :CODCLI ", "CODCLI", Codigo_Cliente)
      .Filtro(Nome_Cliente != "0", "  AND UPPER( QKCLIENT.CLIENTE ) LIKE UPPER( :CLIENTE ) ",
              [&](db::Query& q) { q.SetString("CLIENTE", "%" + Nome_Cliente + "%"); });
  FiltroAtivos(sql, Somente_Ativos);
}

// Text columns are read through the row, while both dates are read straight from its query with
// AsDateTime.
void LerCliente(const Linha& linha, TCliente& c) {
  const db::Query& q = linha.Query();
  c.codigo_cliente_kelvora = linha.Inteiro("CODCLI");
  c.codigo_cliente_ecommerce = linha.Numero("CODCLIWEB");
  c.email = linha.Texto("EMAIL");
  c.nome = linha.Texto("CLIENTE");
  c.fantasia = linha.Texto("FANTASIA");
  // Any TIPOFJ other than "F" becomes PessoaJuridica; a null value has already been turned into
  // 'F' by the select list.
  c.tipo_pessoa =
      linha.Texto("TIPOFJ") == "F" ? ENumTipoPessoa::PessoaFisica : ENumTipoPessoa::PessoaJuridica;
  c.cpf_cnpj = linha.Texto("CGCENT");
  c.inscricao_municipal = linha.Texto("IMENT");
  c.inscricao_estadual = linha.Texto("IEENT");
  c.data_nascimento = q.AsDateTime("DTNASC");
  c.telefone_pessoal = linha.Texto("TELENT");
  c.telefone_celular = linha.Texto("TELCELENT");
  c.telefone_comercial = linha.Texto("TELCOM");
  c.rg = linha.Texto("RG");
  c.orgao_emissor_rg = linha.Texto("ORGAORG");
  c.endereco = linha.Texto("ENDERCOM");
  c.numero = linha.Texto("NUMEROCOM");
  c.complemento = linha.Texto("COMPLEMENTOCOM");
  c.bairro = linha.Texto("BAIRROCOM");
  c.cep = linha.Texto("CEPCOM");
  c.municipio = linha.Texto("MUNICCOM");
  c.uf = linha.Texto("ESTCOM");
  c.codigo_municipio_ibge = linha.Inteiro("CODMUNICIPIO");
  c.codigo_pais = linha.Inteiro("CODPAIS");
  // Only "S" marks a customer as blocked or deleted; the select list gives 'N' for a null
  // BLOQUEIO.
  c.bloqueado = linha.Texto("BLOQUEIO") == "S";
  c.excluido = linha.Texto("EXCLUIDO") == "S";
  c.data_exclusao = q.AsDateTime("DTEXCLUSAO");
  c.numero_regiao = linha.Inteiro("NUMREGIAO");
  c.codigo_cobranca = linha.Texto("CODCOB");
  c.codigo_plano_pagamento = linha.Inteiro("CODPLPAG");
  c.perc_acrescimo_desconto = linha.Numero("PERTXFIM");
}

}  // namespace

// COUNT(*) always yields one row, so the result has one item even when no customer matches; its
// count is then 0.
void ObterTotalClientes(TResultadoCliente& r, bool pSomente_Ativos) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT COUNT(*) AS TOTAL ").Linha("FROM QKCLIENT ").Linha("WHERE 1=1 ");
        FiltroAtivos(sql, pSomente_Ativos);
      },
      [](const Linha& linha, TCliente& c) { c.totalClientes = linha.Inteiro("TOTAL"); });
}

// The CPF/CNPJ test is made against the raw CGCENT column, not the stripped alias, so a stored
// "123.456.789-00" matches only when sent with the same punctuation. The returned CGCENT is still
// the stripped one.
void Pesquisar(TResultadoCliente& r, int32_t Codigo_Cliente, const std::string& Nome_Cliente,
               bool Somente_Ativos, int32_t Codigo_Cliente_ECommerce, const std::string& Cpf_Cnpj) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("      SELECT QKCLIENT.CODCLI ");
        Colunas(sql);
        // The blank test trims Cpf_Cnpj, but the bound value is the text as received, surrounding
        // blanks included.
        sql.Linha("FROM QKCLIENT ")
            .Linha("WHERE 1=1 ")
            .FiltroInteiro("  AND QKCLIENT.CODCLI = :CODCLI ", "CODCLI", Codigo_Cliente)
            .Filtro(Nome_Cliente != "0", "  AND UPPER( QKCLIENT.CLIENTE ) LIKE UPPER( :CLIENTE ) ",
                    [&](db::Query& q) { q.SetString("CLIENTE", "%" + Nome_Cliente + "%"); })
            .Filtro(!Aparar(Cpf_Cnpj).empty(), "  AND UPPER( QKCLIENT.CGCENT ) = UPPER(:CGCENT) ",
                    [&](db::Query& q) { q.SetString("CGCENT", Cpf_Cnpj); });
        FiltroAtivos(sql, Somente_Ativos);
        sql.FiltroInteiro("  AND QKCLIENT.CODCLIWEB = :CODCLIWEB ", "CODCLIWEB",
                          Codigo_Cliente_ECommerce);
      },
      LerCliente);
}

// The filters and ROWNUM both live in the inner query, so the numbering covers only the matching
// customers. The page is cut in the database's order, and only the rows of that page are then
// sorted by CODCLI. With pDe 11 and pAte 20 the result is the 11th to 20th matching rows, sorted
// among themselves.
void PesquisarPaginacao(TResultadoCliente& r, int32_t Codigo_Cliente, int32_t pDe, int32_t pAte,
                        const std::string& Nome_Cliente, bool Somente_Ativos) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        // ROWNUM is given a name in the inner query so that the outer WHERE can test a lower
        // bound. In Oracle, a test such as ROWNUM > 10 in the same query returns no rows.
        sql.Linha(" SELECT * FROM ").Linha(" (SELECT QKCLIENT.CODCLI, ROWNUM AS ID ");
        Colunas(sql);
        sql.Linha("FROM QKCLIENT ").Linha("WHERE 1=1 ");
        FiltrosCodigoNomeAtivos(sql, Codigo_Cliente, Nome_Cliente, Somente_Ativos);
        // The bounds are integers, written into the text as the page's limits.
        sql.Filtro(kSempre,
                   ") WHERE ID BETWEEN " + std::to_string(pDe) + " AND " + std::to_string(pAte) +
                       " ORDER BY CODCLI",
                   [](db::Query&) {});
      },
      LerCliente);
}

}  // namespace qk::customers
