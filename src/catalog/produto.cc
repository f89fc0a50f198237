/*
 * Builds the search, page and count statements behind the six public queries. Each public query
 * only packs its arguments into Filtros and picks an Oferta. Busca, Pagina and Total share
 * Condicoes, so a filter behaves the same in all three. Busca and Pagina also share CODEPTO,
 * kColunas and LerProduto, so any column added to kColunas must also be read in LerProduto. Pagina
 * wraps the search in two nested selects numbered by ROWNUM.
 */
#include "catalog/produto.h"

#include "catalog/consulta_catalogo.h"

namespace qk::catalog::produto {
namespace {

// kEcommerce makes Condicoes add the ENVIAECOMMERCE line; kTodos adds nothing.
enum class Oferta { kTodos, kEcommerce };

// A line that is always added, with its bind.
constexpr bool kSempre = true;

// The public wrappers fill these fields by aggregate brace lists in declaration order, so a new
// field must be inserted at the same position in every list.
struct Filtros {
  int32_t pCodProd = 0;
  std::string pDescricao_Produto;
  int32_t pCodMarca = 0;
  int32_t pCodigo_Departamento = 0;
  int32_t pCodigo_Secao = 0;
  int32_t pCodigo_Categoria = 0;
  int32_t pCodigo_SubCategoria = 0;
  bool pSomente_Produtos_Ativos = false;
};

// The columns that follow the first one (CODEPTO) in the search and the page.
constexpr const char* kColunas[] = {
    ",QKPRODUT.CODSEC",
    ",QKPRODUT.CODCATEGORIA",
    ",QKPRODUT.CODSUBCATEGORIA",
    ",QKPRODUT.CODPROD",
    ",QKPRODUT.CODFAB",
    ",QKPRODUT.GTINCODAUXILIAR",
    ",QKPRODUT.CODAUXILIAR",
    ",QKPRODUT.GTINCODAUXILIAR2",
    ",QKPRODUT.CODAUXILIAR2",
    ",QKPRODUT.DESCRICAO",
    ",QKPRODUT.EMBALAGEM",
    ",QKPRODUT.ALTURA",
    ",QKPRODUT.ALTURATOTAL",
    ",QKPRODUT.DIAMETROINTERNO",
    ",QKPRODUT.DIAMETROEXTERNO",
    ",QKPRODUT.UNIDADE",
    ",QKPRODUT.QTUNITCX",
    ",QKPRODUT.PESOBRUTO",
    ",QKPRODUT.PESOLIQ",
    ",CASE WHEN (NVL(QKPRODUT.OBS2,'XXX') = 'FL') OR",
    "(QKPRODUT.DTEXCLUSAO IS NOT NULL) THEN",
    "'N'",
    "ELSE",
    "'S'",
    "END AS ATIVO",
    ",QKPRODUT.NOMEECOMMERCE",
    ",QKPRODUT.SUBTITULOECOMMERCE",
    ",(SELECT QKPRODUTOBS.TEXTO",
    "FROM QKPRODUTOBS",
    "WHERE QKPRODUTOBS.CODPROD = QKPRODUT.CODPROD",
    "AND QKPRODUTOBS.TIPOOBS = 'E1') AS OBSERVACAOECOMMERCE",
    ",QKPRODUT.TITULOECOMMERCE",
    ",QKPRODUT.INFORMACOESTECNICAS",
    ",QKPRODUT.DADOSTECNICOS",
    ",QKPRODUT.CODMARCA",
    ",QKPRODUT.CODSUBMARCA",
    ",NVL((SELECT SM.DESCSUBMARCA FROM QKSUBMARCA SM WHERE SM.CODSUBMARCA = "
    "QKPRODUT.CODSUBMARCA),' ') AS SUBMARCA",
    ",NVL(QKPRODUT.LARGURAM3,0) AS LARGURAM3",
    ",NVL(QKPRODUT.ALTURAM3,0) AS ALTURAM3",
    ",NVL(QKPRODUT.COMPRIMENTOM3,0) AS COMPRIMENTOM3",
    ",QKPRODUT.NUMORIGINAL",
};
// This fixes the count of lines, not columns. The ATIVO CASE and the subqueries span several
// entries, while the SUBMARCA entry is two adjacent literals joined into one element. Adding or
// removing an entry must update this number.
static_assert(std::size(kColunas) == 41);

// Each entry becomes its own line; the entries that start with a comma continue the select list
// opened by the caller's SELECT line.
void Colunas(Instrucao& sql) {
  for (const char* linha : kColunas) sql.Linha(linha);
}

// "WHERE 1=1", the e-commerce line and the condition lines of the filters
// that are set, each bound as it is added.
void Condicoes(Instrucao& sql, Oferta oferta, const Filtros& f) {
  sql.Linha("WHERE 1=1");
  // NVL treats a null ENVIAECOMMERCE as 'S', so products never marked are still offered.
  if (oferta == Oferta::kEcommerce) sql.Linha("AND NVL(QKPRODUT.ENVIAECOMMERCE,'S') = 'S'");
  // Each line and its bind are added only for a set value. The description goes through UPPER on
  // both sides of LIKE, so case does not matter.
  sql.FiltroInteiro("AND QKPRODUT.CODPROD = :CODPROD", "CODPROD", f.pCodProd)
      .FiltroTexto("AND UPPER( QKPRODUT.DESCRICAO ) LIKE UPPER( :DESCRICAO )", "DESCRICAO",
                   f.pDescricao_Produto, Comparacao::kContem)
      .FiltroInteiro("AND QKPRODUT.CODMARCA = :CODMARCA", "CODMARCA", f.pCodMarca)
      .FiltroInteiro("AND QKPRODUT.CODEPTO = :CODEPTO", "CODEPTO", f.pCodigo_Departamento)
      .FiltroInteiro("AND QKPRODUT.CODSEC = :CODSEC", "CODSEC", f.pCodigo_Secao)
      .FiltroInteiro("AND QKPRODUT.CODCATEGORIA = :CODCATEGORIA", "CODCATEGORIA",
                     f.pCodigo_Categoria)
      .FiltroInteiro("AND QKPRODUT.CODSUBCATEGORIA = :CODSUBCATEGORIA", "CODSUBCATEGORIA",
                     f.pCodigo_SubCategoria);
  // These two lines are the exact negation of the ATIVO column's CASE, so with this flag every
  // returned row has ativo true.
  if (f.pSomente_Produtos_Ativos) {
    sql.Linha("AND (NVL(QKPRODUT.OBS2,'XXX') <> 'FL')").Linha("AND (QKPRODUT.DTEXCLUSAO IS NULL)");
  }
}

// Columns are read by name, so their order in kColunas does not matter. PESOLIQ and PESOBRUTO each
// fill two fields (peso_liquido and PesoLiquido, peso_bruto and PesoBruto). ativo is true only for
// exactly 'S'.
void LerProduto(const Linha& row, TProduto& p) {
  p.codigo_departamento = row.Inteiro("CODEPTO");
  p.codigo_secao = row.Inteiro("CODSEC");
  p.codigo_categoria = row.Inteiro("CODCATEGORIA");
  p.codigo_subcategoria = row.Inteiro("CODSUBCATEGORIA");
  p.codigo_produto = row.Inteiro("CODPROD");
  p.codigo_fabrica = row.Texto("CODFAB");
  p.tipo_codigo_barra_1 = row.Inteiro("GTINCODAUXILIAR");
  p.codigo_barra_1 = row.Numero("CODAUXILIAR");
  p.tipo_codigo_barra_2 = row.Inteiro("GTINCODAUXILIAR2");
  p.codigo_barra_2 = row.Numero("CODAUXILIAR2");
  p.descricao = row.Texto("DESCRICAO");
  p.embalagem = row.Texto("EMBALAGEM");
  p.unidade = row.Texto("UNIDADE");
  p.unidade_por_embalagem = row.Inteiro("QTUNITCX");
  p.peso_bruto = row.Numero("PESOBRUTO");
  p.peso_liquido = row.Numero("PESOLIQ");
  p.ativo = row.Texto("ATIVO") == "S";
  p.nome_ecommerce = row.Texto("NOMEECOMMERCE");
  p.subtitulo_ecommerce = row.Texto("SUBTITULOECOMMERCE");
  p.observacao_ecommerce = row.Texto("OBSERVACAOECOMMERCE");
  p.titulo_ecommerce = row.Texto("TITULOECOMMERCE");
  p.informacoes_tecnicas = row.Texto("INFORMACOESTECNICAS");
  p.dados_tecnicos = row.Texto("DADOSTECNICOS");
  p.codigo_marca = row.Inteiro("CODMARCA");
  p.codigo_sub_marca = row.Inteiro("CODSUBMARCA");
  p.sub_marca = row.Texto("SUBMARCA");
  p.Altura = row.Numero("ALTURA");
  p.AlturaTotal = row.Numero("ALTURATOTAL");
  p.DiametroInterno = row.Numero("DIAMETROINTERNO");
  p.DiametroExterno = row.Numero("DIAMETROEXTERNO");
  p.PesoLiquido = row.Numero("PESOLIQ");
  p.PesoBruto = row.Numero("PESOBRUTO");
  p.Largura_m3 = row.Numero("LARGURAM3");
  p.Altura_m3 = row.Numero("ALTURAM3");
  p.Comprimento_m3 = row.Numero("COMPRIMENTOM3");
  p.Numero_Original = row.Texto("NUMORIGINAL");
}

void Busca(TResultadoProduto& r, Oferta oferta, const Filtros& f) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKPRODUT.CODEPTO");
        Colunas(sql);
        sql.Linha("FROM QKPRODUT");
        Condicoes(sql, oferta, f);
      },
      LerProduto);
}

// The filtered products numbered 1, 2, 3 … by code (ties by ROWID); both
// bounds are bound, never written into the text.
void Pagina(TResultadoProduto& r, Oferta oferta, const Filtros& f, int32_t PDe, int32_t PAte) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        // Worked example with PDe 11 and PAte 20. The inner select orders the filtered rows. The
        // middle select numbers them as RNUM and stops at ROWNUM 20. The outer select keeps RNUM
        // 11 to 20, so ten rows come back. ROWNUM is applied after the inner ORDER BY, which is
        // why the ordering sits in a subquery. If PDe is greater than PAte, no row passes both
        // bounds.
        sql.Linha("SELECT * FROM (SELECT TOPN.*, ROWNUM RNUM FROM")
            .Linha("( SELECT QKPRODUT.CODEPTO");
        Colunas(sql);
        sql.Linha("FROM QKPRODUT");
        Condicoes(sql, oferta, f);
        // With kSempre, both lines and their binds are always added. The ORDER BY line also closes
        // the inner and middle selects with its parentheses and TOPN alias, so it must come after
        // Condicoes.
        sql.Filtro(kSempre,
                   "ORDER BY QKPRODUT.CODPROD, ROWID) TOPN  WHERE ROWNUM <= :LINHA_FINAL )",
                   [&](db::Query& q) { q.SetInteger("LINHA_FINAL", PAte); })
            .Filtro(kSempre, "WHERE RNUM >= :LINHA_INICIAL",
                    [&](db::Query& q) { q.SetInteger("LINHA_INICIAL", PDe); });
      },
      LerProduto);
}

void Total(TResultadoProduto& r, Oferta oferta, const Filtros& f) {
  Consultar(
      r,
      [&](Instrucao& sql) {
        // Condicoes adds no ORDER BY, so it can end the count statement directly; the reader sets
        // only TotalProdutos.
        sql.Linha("SELECT").Linha("COUNT(*) TOTAL").Linha("FROM QKPRODUT");
        Condicoes(sql, oferta, f);
      },
      [](const Linha& row, TProduto& p) { p.TotalProdutos = row.Numero("TOTAL"); });
}

}  // namespace

void Pesquisar(TResultadoProduto& r, int32_t pCodProd, const std::string& pDescricao_Produto,
               int32_t pCodMarca, int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
               int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
               bool pSomente_Produtos_Ativos) {
  Busca(r, Oferta::kTodos,
        {pCodProd, pDescricao_Produto, pCodMarca, pCodigo_Departamento, pCodigo_Secao,
         pCodigo_Categoria, pCodigo_SubCategoria, pSomente_Produtos_Ativos});
}

void PesquisarEcommerce(TResultadoProduto& r, int32_t pCodProd,
                        const std::string& pDescricao_Produto, int32_t pCodMarca,
                        int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                        int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                        bool pSomente_Produtos_Ativos) {
  Busca(r, Oferta::kEcommerce,
        {pCodProd, pDescricao_Produto, pCodMarca, pCodigo_Departamento, pCodigo_Secao,
         pCodigo_Categoria, pCodigo_SubCategoria, pSomente_Produtos_Ativos});
}

void PesquisarPaginacao(TResultadoProduto& r, int32_t pCodProd,
                        const std::string& pDescricao_Produto, int32_t pCodMarca,
                        int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                        int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                        bool pSomente_Produtos_Ativos, int32_t PDe, int32_t PAte) {
  Pagina(r, Oferta::kTodos,
         {pCodProd, pDescricao_Produto, pCodMarca, pCodigo_Departamento, pCodigo_Secao,
          pCodigo_Categoria, pCodigo_SubCategoria, pSomente_Produtos_Ativos},
         PDe, PAte);
}

void PesquisarPaginacaoEcommerce(TResultadoProduto& r, int32_t pCodProd,
                                 const std::string& pDescricao_Produto, int32_t pCodMarca,
                                 int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                                 int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                                 bool pSomente_Produtos_Ativos, int32_t PDe, int32_t PAte) {
  Pagina(r, Oferta::kEcommerce,
         {pCodProd, pDescricao_Produto, pCodMarca, pCodigo_Departamento, pCodigo_Secao,
          pCodigo_Categoria, pCodigo_SubCategoria, pSomente_Produtos_Ativos},
         PDe, PAte);
}

void ObterTotalProdutos(TResultadoProduto& r, int32_t pCodMarca, int32_t pCodigo_Departamento,
                        int32_t pCodigo_Secao, int32_t pCodigo_Categoria,
                        int32_t pCodigo_SubCategoria, bool pSomente_Produtos_Ativos) {
  // Passing 0 and an empty description leaves out the code and text filters, so the total counts
  // by hierarchy, brand and activity alone.
  Total(r, Oferta::kTodos,
        {0, "", pCodMarca, pCodigo_Departamento, pCodigo_Secao, pCodigo_Categoria,
         pCodigo_SubCategoria, pSomente_Produtos_Ativos});
}

void ObterTotalProdutosEcommerce(TResultadoProduto& r, int32_t pCodMarca,
                                 int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                                 int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                                 bool pSomente_Produtos_Ativos) {
  Total(r, Oferta::kEcommerce,
        {0, "", pCodMarca, pCodigo_Departamento, pCodigo_Secao, pCodigo_Categoria,
         pCodigo_SubCategoria, pSomente_Produtos_Ativos});
}

}  // namespace qk::catalog::produto
