// Products end to end: search, pages, counts and their e-commerce variants.
#include <algorithm>
#include <string>
#include <vector>

#include "catalog_fixture.h"

namespace qk::catalog_test {
namespace {

// Product filters in wire order, without and with a page.
std::string Filtros(const std::string& cod, const std::string& desc, int marca, int depto,
                    bool ativos) {
  // The arguments are the code, description, brand and department, three zero filters, then the
  // active flag. The code is spliced in raw, so "-5" reaches the service as a negative number,
  // while the description goes through JsonTexto. For example, Filtros("1001", "", 0, 0, false)
  // fills the same slots as the literal paginated call below, minus the page bounds.
  return "[" + cod + "," + JsonTexto(desc) + "," + std::to_string(marca) + "," +
         std::to_string(depto) + ",0,0,0," + (ativos ? "true" : "false") + "]";
}
std::string Pagina(int de, int ate, int depto = 0, bool ativos = false) {
  // The code is 0, the description empty and the brand 0, then the department, three zero filters,
  // the page bounds and the active flag. Pagina(1, 10) asks for the first ten products with no
  // filter.
  return "[0,\"\",0," + std::to_string(depto) + ",0,0,0," + std::to_string(de) + "," +
         std::to_string(ate) + "," + (ativos ? "true" : "false") + "]";
}
std::string Total(int marca, int depto, bool ativos) {
  // Totals take no code or description: brand, department, three zero filters, then the flag.
  // Total(0, 1, true) counts the active products of department 1.
  return "[" + std::to_string(marca) + "," + std::to_string(depto) + ",0,0,0," +
         (ativos ? "true" : "false") + "]";
}
std::string Codigos(int de, int ate) {
  std::string out;
  // Codigos(1001, 1003) gives "1001; 1002; 1003", and a start past the end gives "".
  for (int c = de; c <= ate; ++c) out += (out.empty() ? "" : "; ") + std::to_string(c);
  return out;
}

class ProdutoTest : public ::testing::Test {
 protected:
  CatalogService service_;
};

TEST_F(ProdutoTest, TodasAsPropriedadesDoProduto) {
  const char* campos =
      "codigo_departamento,codigo_secao,codigo_categoria,codigo_subcategoria,codigo_produto,"
      "codigo_fabrica,tipo_codigo_barra_1,codigo_barra_1,tipo_codigo_barra_2,codigo_barra_2,"
      "descricao,embalagem,unidade,unidade_por_embalagem,peso_bruto,peso_liquido,ativo,"
      "nome_ecommerce,subtitulo_ecommerce,observacao_ecommerce,titulo_ecommerce,"
      "informacoes_tecnicas,dados_tecnicos,codigo_marca,codigo_sub_marca,sub_marca,"
      "TotalProdutos,Altura,AlturaTotal,DiametroInterno,DiametroExterno,PesoLiquido,PesoBruto,"
      "Largura_m3,Altura_m3,Comprimento_m3,Numero_Original";
  // 13- and 14-digit barcodes come back exactly; the observation is the one
  // of kind E1.
  const char* completo =
      R"(1,10,1,1,1001,"FAB-1001",13,7891234567895,14,17891234567892,"Geladeira Duplex","CX",)"
      R"("UN",1,55.5,50.25,true,"Geladeira 400L","Duplex frost free","Entrega em 48h",)"
      R"("Geladeira Duplex 400L","Classe A","220V",5,51,"Linha Premium",0,1.8,1.85,0.1,0.2,)"
      R"(50.25,55.5,0.7,1.8,0.65,"OR-1001")";
  // The three operations must return the identical item for product 1001. The paginated call
  // narrows to page 1 to 1 together with the code filter.
  service_.Verificar("QK_Produto", campos,
                     {
                         {"Pesquisar", Filtros("1001", "", 0, 0, false), 0, completo},
                         {"PesquisarEcommerce", Filtros("1001", "", 0, 0, true), 0, completo},
                         {"PesquisarPaginacao", "[1001,\"\",0,0,0,0,0,1,1,false]", 0, completo},
                     });
}

TEST_F(ProdutoTest, Pesquisa) {
  // Brand 6 in department 1 matches products 1003 and 1004.
  service_.Verificar(
      "QK_Produto", "codigo_produto,ativo,codigo_sub_marca,sub_marca,Largura_m3",
      {
          // Inactive products ('FL' or a deletion date) come back marked.
          {"Pesquisar", Filtros("0", "", 0, 1, false), 0,
           R"(1001,true,51,"Linha Premium",0.7; 1002,false,0," ",0; 1003,false,0," ",0; )"
           R"(1004,true,99," ",0)"},
          {"Pesquisar", Filtros("0", "", 0, 1, true), 0,
           R"(1001,true,51,"Linha Premium",0.7; 1004,true,99," ",0)"},
          // Null flag offered, 'N' withheld.
          {"PesquisarEcommerce", Filtros("0", "", 0, 1, false), 0,
           R"(1001,true,51,"Linha Premium",0.7; 1003,false,0," ",0; 1004,true,99," ",0)"},
          {"PesquisarEcommerce", Filtros("0", "", 0, 1, true), 0,
           R"(1001,true,51,"Linha Premium",0.7; 1004,true,99," ",0)"},
          {"Pesquisar", Filtros("0", "geladeira", 0, 0, false), 0,
           R"(1001,true,51,"Linha Premium",0.7; 1004,true,99," ",0)"},
          {"Pesquisar", Filtros("0", "", 6, 1, false), 0,
           R"(1003,false,0," ",0; 1004,true,99," ",0)"},
          {"Pesquisar", Filtros("1002", "", 0, 0, true), 7, ""},
          {"PesquisarEcommerce", Filtros("1002", "", 0, 0, false), 7, ""},
          {"Pesquisar", Filtros("-5", "", 0, 0, false), 7, ""},
      });
}

TEST_F(ProdutoTest, Paginas) {
  // The fixture holds 25 products, 1001 to 1025. A start of 0 answers like 1, and an end past 1025
  // is cut to it. An inverted page (11 to 10) or one wholly past the end (26 to 30) gives 7.
  // Filtered to the active products of department 1 (1001 and 1004), page 2 to 3 holds only 1004.
  service_.Verificar("QK_Produto", "codigo_produto",
                     {
                         {"PesquisarPaginacao", Pagina(1, 10), 0, Codigos(1001, 1010)},
                         {"PesquisarPaginacao", Pagina(11, 20), 0, Codigos(1011, 1020)},
                         {"PesquisarPaginacao", Pagina(0, 10), 0, Codigos(1001, 1010)},
                         {"PesquisarPaginacao", Pagina(21, 100), 0, Codigos(1021, 1025)},
                         {"PesquisarPaginacao", Pagina(5, 5), 0, "1005"},
                         {"PesquisarPaginacao", Pagina(11, 10), 7, ""},
                         {"PesquisarPaginacao", Pagina(26, 30), 7, ""},
                         // Numbered after filtering.
                         {"PesquisarPaginacao", Pagina(2, 3, 1, true), 0, "1004"},
                         {"PesquisarPaginacao", Pagina(3, 4, 1, true), 7, ""},
                         {"PesquisarPaginacaoEcommerce", Pagina(1, 10, 1), 0, "1001; 1003; 1004"},
                         {"PesquisarPaginacaoEcommerce", Pagina(2, 3, 1), 0, "1003; 1004"},
                     });
}

TEST_F(ProdutoTest, TotaisRespondemSempreUmItem) {
  // The count always comes back as one item with status 0, its other fields fixed at 0, true and
  // null. Even department 99, which matches nothing, answers a count of 0 instead of 7.
  service_.Verificar("QK_Produto", "TotalProdutos,codigo_produto,ativo,descricao",
                     {
                         {"ObterTotalProdutos", Total(0, 0, false), 0, R"(25,0,true,null)"},
                         {"ObterTotalProdutos", Total(0, 1, false), 0, R"(4,0,true,null)"},
                         {"ObterTotalProdutos", Total(0, 1, true), 0, R"(2,0,true,null)"},
                         {"ObterTotalProdutosEcommerce", Total(0, 1, false), 0, R"(3,0,true,null)"},
                         {"ObterTotalProdutosEcommerce", Total(6, 1, true), 0, R"(1,0,true,null)"},
                         {"ObterTotalProdutos", Total(0, 99, false), 0, R"(0,0,true,null)"},
                     });
}

// For the same filters, the count is the number of products the search
// returns.
TEST_F(ProdutoTest, TotalConcordaComAPesquisa) {
  struct Filtro {
    int marca, depto;
    bool ativos;
  };
  // The filter sets are brand, department and the active flag. They include sets that match
  // nothing, so a count of 0 is compared as well.
  const std::vector<Filtro> filtros = {{0, 0, false}, {0, 1, true}, {5, 0, false},
                                       {6, 1, true},  {7, 2, true}, {0, 3, false}};
  for (const char* sufixo : {"", "Ecommerce"}) {
    std::vector<Chamada> chamadas;
    for (const Filtro& f : filtros) {
      chamadas.push_back(
          {std::string("Pesquisar") + sufixo, Filtros("0", "", f.marca, f.depto, f.ativos)});
      chamadas.push_back(
          {std::string("ObterTotalProdutos") + sufixo, Total(f.marca, f.depto, f.ativos)});
    }
    // All the calls go in one Chamar, alternating search and count, so r[i] is a search and r[i +
    // 1] is its count.
    const std::vector<Resposta> r = service_.Chamar("QK_Produto", chamadas, "TotalProdutos");
    for (size_t i = 0; i < r.size(); i += 2) {
      SCOPED_TRACE(chamadas[i].operacao + chamadas[i].argumentos);
      const size_t itens =
          r[i].codigo == "7" ? 0 : std::count(r[i].itens.begin(), r[i].itens.end(), ';') + 1;
      EXPECT_EQ(r[i + 1].codigo, "0");
      // With only TotalProdutos requested, the count's single item is the number itself.
      EXPECT_EQ(r[i + 1].itens, std::to_string(itens));
    }
  }
}

TEST_F(ProdutoTest, DuasObservacoesE1SaoErroDoBanco) {
  // A second E1 observation for product 1001 makes the per-product observation lookup return two
  // rows. The call then fails with Oracle's ORA-01427 (single-row subquery returns more than one
  // row) in the message, under status -99.
  service_.Sql("INSERT INTO QKPRODUTOBS (CODPROD, TIPOOBS, TEXTO) VALUES (1001, 'E1', 'Outra')");
  const std::vector<Resposta> r = service_.Chamar(
      "QK_Produto", {{"Pesquisar", Filtros("0", "", 0, 1, false)}}, "codigo_produto");
  EXPECT_EQ(r[0].codigo, "-99");
  EXPECT_NE(r[0].mensagem.find("ORA-01427"), std::string::npos) << r[0].mensagem;
}

}  // namespace
}  // namespace qk::catalog_test
