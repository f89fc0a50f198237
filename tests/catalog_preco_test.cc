// Prices end to end: the shop's region, any region, by branch, by customer.
#include <string>
#include <vector>

#include "catalog_fixture.h"

namespace qk::catalog_test {
namespace {

constexpr const char* kCamposPreco = "codigo_produto,preco_venda,numero_regiao,codigo_filial";

class PrecoTest : public ::testing::Test {
 protected:
  CatalogService service_;
};

// Region 1 belongs to branch 1, region 2 to branch 2, region 3 to no branch;
// the shop's region is 2. Customer 500 (shop code 9000500) is tied to region
// 1 billed by branch 1, customer 501 (9000501) to region 3 with no branch.
TEST_F(PrecoTest, Precos) {
  service_.Verificar(
      "QK_Preco", kCamposPreco,
      {
          {"Pesquisar", "[0]", 0, R"(1001,11.25,2,"2")"},
          {"Pesquisar", "[1001]", 0, R"(1001,11.25,2,"2")"},
          {"Pesquisar", "[1002]", 7, ""},
          // By region, then product; region 0 is no filter, not the shop's.
          {"PesquisarPorRegiao", "[0, 0]", 0,
           R"(1001,10.5,1,"1"; 1002,20,1,"1"; 1001,11.25,2,"2"; 1001,9.99,3,null)"},
          {"PesquisarPorRegiao", "[1001, 0]", 0,
           R"(1001,10.5,1,"1"; 1001,11.25,2,"2"; 1001,9.99,3,null)"},
          {"PesquisarPorRegiao", "[0, 1]", 0, R"(1001,10.5,1,"1"; 1002,20,1,"1")"},
          {"PesquisarPorRegiao", "[1002, 2]", 7, ""},
          // A region without a branch is found under '99' and keeps its empty branch
          // (an empty text is left out of the answer).
          {"PesquisarPorRegiaoPorFilial", R"([0, 0, "99"])", 0, R"(1001,9.99,3,null)"},
          {"PesquisarPorRegiaoPorFilial", R"([0, 0, "1"])", 0, R"(1001,10.5,1,"1"; 1002,20,1,"1")"},
          {"PesquisarPorRegiaoPorFilial", R"([1001, 2, ""])", 0, R"(1001,11.25,2,"2")"},
          {"PesquisarPorRegiaoPorFilial", R"([0, 2, "1"])", 7, ""},
          // Every tie when no customer is given.
          {"PesquisarPorRegiaoPorFilialPorCliente", R"([0, 0, "", 0, 0])", 0,
           R"(1001,10.5,1,"1"; 1002,20,1,"1"; 1001,9.99,3,null)"},
          {"PesquisarPorRegiaoPorFilialPorCliente", R"([0, 0, "", 0, 9000501.0])", 0,
           R"(1001,9.99,3,null)"},
          {"PesquisarPorRegiaoPorFilialPorCliente", R"([1002, 0, "", 500, 0])", 0,
           R"(1002,20,1,"1")"},
          {"PesquisarPorRegiaoPorFilialPorCliente", R"([0, 0, "99", 0, 0])", 0,
           R"(1001,9.99,3,null)"},
          {"PesquisarPorRegiaoPorFilialPorCliente", R"([0, 0, "", 500, 9000501])", 7, ""},
          {"PesquisarPorRegiaoPorFilialPorCliente", R"([0, 2, "", 0, 0])", 7, ""},
      });
}

TEST_F(PrecoTest, ParametroRegiaoECommerce) {
  const std::vector<Chamada> chamadas = {{"Pesquisar", "[0]"}, {"PesquisarPorRegiao", "[0, 1]"}};
  const struct {
    const char* sql;
    const char* codigo;
  } casos[] = {
      {"UPDATE QKPARAMFILIAL SET VALOR = '0' WHERE NOME = 'REGIAOECOMMERCE'", "11"},
      {"UPDATE QKPARAMFILIAL SET VALOR = NULL WHERE NOME = 'REGIAOECOMMERCE'", "11"},
      {"DELETE FROM QKPARAMFILIAL WHERE NOME = 'REGIAOECOMMERCE'", "10"},
  };
  for (const auto& c : casos) {
    service_.Sql(c.sql);
    const std::vector<Resposta> r = service_.Chamar("QK_Preco", chamadas, kCamposPreco);
    EXPECT_EQ(r[0].codigo, c.codigo) << c.sql;
    // Only the shop region's query reads the setting.
    EXPECT_EQ(r[1].codigo, "0") << c.sql;
  }
}

TEST_F(PrecoTest, RegioesDeVariasFiliais) {
  service_.Sql(
      "INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES ('1', 'REGIAOECOMMERCE', "
      "'1')");
  service_.Verificar(
      "QK_Preco", kCamposPreco,
      {{"Pesquisar", "[0]", 0, R"(1001,10.5,1,"1"; 1002,20,1,"1"; 1001,11.25,2,"2")"}});
}

TEST_F(PrecoTest, SemPercentualMaximoNaoHaPreco) {
  service_.Sql("DELETE FROM QKPARAMFILIAL WHERE NOME = 'CON_PERMAXVENDA'");
  service_.Verificar("QK_Preco", kCamposPreco,
                     {
                         {"Pesquisar", "[0]", 7, ""},
                         {"PesquisarPorRegiao", "[0, 0]", 7, ""},
                         {"PesquisarPorRegiaoPorFilial", R"([0, 0, ""])", 7, ""},
                         {"PesquisarPorRegiaoPorFilialPorCliente", R"([0, 0, "", 0, 0])", 7, ""},
                     });
}

}  // namespace
}  // namespace qk::catalog_test
