// Departments, sections, categories and subcategories end to end.
#include "catalog_fixture.h"

namespace qk::catalog_test {
namespace {

// gtest builds a new HierarquiaTest object for each test, so each test gets its own
// CatalogService. That means a statement a test runs through it, such as the table drop at the end
// of this file, is made on that test's own service object.
class HierarquiaTest : public ::testing::Test {
 protected:
  CatalogService service_;
};

TEST_F(HierarquiaTest, Departamentos) {
  // Each row gives the operation, its JSON arguments, the expected status code and the expected
  // items. An item lists the named columns in order, and items are joined by "; ". Department 3 is
  // returned by Pesquisar but left out of the e-commerce list, so asking PesquisarEcommerce for
  // [3, ""] gives 7 with no items. An empty description with code 0 returns all four departments,
  // while a negative code or an unmatched text gives 7.
  service_.Verificar("QK_Departamento", "codigo_departamento,descricao",
                     {
                         {"Pesquisar", R"([0, ""])", 0,
                          R"(1,"Eletro"; 2,"ELETRONICOS"; 3,"Moveis"; 4,"Cama e Mesa")"},
                         // Null flag offered, 'N' withheld.
                         {"PesquisarEcommerce", R"([0, ""])", 0,
                          R"(1,"Eletro"; 2,"ELETRONICOS"; 4,"Cama e Mesa")"},
                         // Containment ignoring case; the caller's _ is a wildcard.
                         {"Pesquisar", R"([0, "elet"])", 0, R"(1,"Eletro"; 2,"ELETRONICOS")"},
                         {"Pesquisar", R"([0, "e_e"])", 0, R"(1,"Eletro"; 2,"ELETRONICOS")"},
                         {"Pesquisar", R"([2, "elet"])", 0, R"(2,"ELETRONICOS")"},
                         {"Pesquisar", R"([3, ""])", 0, R"(3,"Moveis")"},
                         {"PesquisarEcommerce", R"([3, ""])", 7, ""},
                         {"Pesquisar", R"([-1, ""])", 7, ""},
                         {"Pesquisar", R"([0, "xyz"])", 7, ""},
                     });
}

TEST_F(HierarquiaTest, Secoes) {
  // Both filters apply together. Section 10 exists only under department 1, so [2, 10, ""] finds
  // nothing and answers 7. Section 11 is dropped from every e-commerce answer, whichever filter
  // selects it.
  service_.Verificar(
      "QK_Secao", "codigo_departamento,codigo_secao,descricao",
      {
          // By department, then section.
          {"Pesquisar", R"([0, 0, ""])", 0,
           R"(1,10,"Eletrodomesticos"; 1,11,"Portateis"; 2,20,"Celulares"; 3,30,"Sofas"; 4,5,"Tapetes")"},
          {"PesquisarEcommerce", R"([0, 0, ""])", 0,
           R"(1,10,"Eletrodomesticos"; 2,20,"Celulares"; 3,30,"Sofas"; 4,5,"Tapetes")"},
          {"Pesquisar", R"([1, 0, ""])", 0, R"(1,10,"Eletrodomesticos"; 1,11,"Portateis")"},
          {"PesquisarEcommerce", R"([1, 0, ""])", 0, R"(1,10,"Eletrodomesticos")"},
          {"Pesquisar", R"([0, 20, ""])", 0, R"(2,20,"Celulares")"},
          {"Pesquisar", R"([0, 0, "ELETRO"])", 0, R"(1,10,"Eletrodomesticos")"},
          {"Pesquisar", R"([2, 10, ""])", 7, ""},
      });
}

TEST_F(HierarquiaTest, Categorias) {
  // The arguments come as section, category, description, which is not the order of the column
  // list. The rows show this: [20, 1, ""] returns category 1 of section 20 only. [10, 0, ""] on
  // the e-commerce path keeps only Geladeiras, so Fogoes is withheld there, and asking for it
  // directly ([10, 2]) gives 7.
  service_.Verificar(
      "QK_Categoria", "codigo_categoria,codigo_secao,descricao",
      {
          {"Pesquisar", R"([0, 0, ""])", 0,
           R"(1,10,"Geladeiras"; 2,10,"Fogoes"; 1,20,"Smartphones"; 2,20,"Eletronicos Basicos")"},
          {"PesquisarEcommerce", R"([10, 0, ""])", 0, R"(1,10,"Geladeiras")"},
          // A category code alone finds it in every section.
          {"Pesquisar", R"([0, 1, ""])", 0, R"(1,10,"Geladeiras"; 1,20,"Smartphones")"},
          {"Pesquisar", R"([20, 1, ""])", 0, R"(1,20,"Smartphones")"},
          {"Pesquisar", R"([0, 0, "elet"])", 0, R"(2,20,"Eletronicos Basicos")"},
          {"PesquisarEcommerce", R"([10, 2, ""])", 7, ""},
      });
}

TEST_F(HierarquiaTest, SubcategoriasComparamADescricaoInteira) {
  // The arguments are section, category, subcategory, description. For example, [20, 2, 1, ""]
  // returns subcategory 1 of category 2 in section 20. Subcategory 2 of category 1 is withheld on
  // the e-commerce path, so it is missing from the PesquisarEcommerce rows.
  service_.Verificar(
      "QK_SubCategoria", "codigo_subcategoria,codigo_categoria,codigo_secao,descricao",
      {
          // Exact match ignoring case: "Eletro Portatil" does not contain-match.
          {"Pesquisar", R"([0, 0, 0, "elet"])", 0, R"(1,1,20,"ELET")"},
          {"Pesquisar", R"([0, 0, 0, "Frost"])", 7, ""},
          {"Pesquisar", R"([0, 0, 0, "frost free"])", 0, R"(2,1,10,"Frost Free")"},
          // Category alone: across sections, ordered by section, category, code.
          {"Pesquisar", R"([0, 1, 0, ""])", 0,
           R"(1,1,10,"Duplex"; 2,1,10,"Frost Free"; 1,1,20,"ELET")"},
          {"PesquisarEcommerce", R"([0, 1, 0, ""])", 0, R"(1,1,10,"Duplex"; 1,1,20,"ELET")"},
          {"Pesquisar", R"([20, 2, 1, ""])", 0, R"(1,2,20,"Eletro Portatil")"},
          {"PesquisarEcommerce", R"([10, 1, 2, ""])", 7, ""},
          {"Pesquisar", R"([-10, 0, 0, ""])", 7, ""},
      });
}

TEST_F(HierarquiaTest, FalhaDoBancoChegaAoStatus) {
  // The department table is dropped before the call, so the query itself fails.
  service_.Sql("DROP TABLE QKDEPTO");
  const std::vector<Resposta> r =
      service_.Chamar("QK_Departamento", {{"Pesquisar", R"([0, ""])"}}, "codigo_departamento");
  // The failure reaches the caller as status -99 with no items, instead of breaking the call
  // sequence.
  EXPECT_EQ(r[0].codigo, "-99");
  EXPECT_EQ(r[0].itens, "");
}

}  // namespace
}  // namespace qk::catalog_test
