// Stock end to end: the offered quantity, the branch check and the settings.
#include <filesystem>
#include <string>
#include <vector>

#include "catalog_fixture.h"

namespace qk::catalog_test {
namespace {

constexpr const char* kCamposEstoque =
    "codigo_filial,codigo_produto,quantidade_disponivel,totalEstoque";

class EstoqueTest : public ::testing::Test {
 protected:
  CatalogService service_;
};

// Branch 1 offers 50% of its free stock, branch 2 100%, branch 3 has a null
// percentage, branch 4 none at all. Pending sales are not subtracted ('N').
TEST_F(EstoqueTest, QuantidadeOferecida) {
  service_.Verificar(
      "QK_Estoque", kCamposEstoque,
      {
          // (10 - 2 - 1) * 50% = 3.5 -> 3; (0 - 5) * 50% = -2.5 -> -2.
          {"Pesquisar", R"(["1", 0])", 0, R"("1",1001,3,0; "1",1002,-2,0)"},
          {"Pesquisar", R"(["1", 1001])", 0, R"("1",1001,3,0)"},
          // 7.9 at 100% -> 7.
          {"Pesquisar", R"(["2", 0])", 0, R"("2",1001,7,0; "2",1003,7,0)"},
          {"Pesquisar", R"(["3", 0])", 0, R"("3",1001,0,0)"},
          // A percentage that exists only for other branches: no rows here.
          {"Pesquisar", R"(["4", 0])", 7, ""},
          {"Pesquisar", R"(["1", 1003])", 7, ""},
          {"PesquisarOutros", R"(["1", 1001])", 0, R"("1",1001,3,0)"},
          // Product 0 is a product code here.
          {"PesquisarOutros", R"(["1", 0])", 7, ""},
          {"PesquisarPaginacao", R"(["1", 0, 1, 50])", 0, R"("1",1001,3,0; "1",1002,-2,0)"},
          {"PesquisarPaginacao", R"(["1", 0, 0, 1])", 0, R"("1",1001,3,0)"},
          {"PesquisarPaginacao", R"(["1", 0, 2, 2])", 0, R"("1",1002,-2,0)"},
          {"PesquisarPaginacao", R"(["1", 0, 2, 1])", 7, ""},
          {"PesquisarPaginacao", R"(["1", 0, 3, 9])", 7, ""},
          // Every stock row of the branch, also those without a percentage.
          {"ObterTotalEstoque", R"(["1"])", 0, "null,0,0,2"},
          {"ObterTotalEstoque", R"(["4"])", 0, "null,0,0,2"},
          {"ObterTotalEstoque", R"(["8"])", 0, "null,0,0,0"},
      });
}

TEST_F(EstoqueTest, VendasPendentesSoSaoDescontadasComS) {
  const std::vector<Chamada> chamada = {{"Pesquisar", R"(["1", 1001])"}};
  const struct {
    const char* valor;
    const char* itens;
  } casos[] = {
      {"'S'", R"("1",1001,2,0)"},  // (10 - 2 - 1 - 2) * 50% = 2.5
      {"NULL", R"("1",1001,3,0)"},
      {"'s'", R"("1",1001,3,0)"},
  };
  for (const auto& c : casos) {
    service_.Sql(std::string("UPDATE QKPARAMFILIAL SET VALOR = ") + c.valor +
                 " WHERE NOME = 'CON_BLOQUEIAVENDAESTPENDENTE'");
    const std::vector<Resposta> r = service_.Chamar("QK_Estoque", chamada, kCamposEstoque);
    EXPECT_EQ(r[0].codigo, "0") << c.valor << r[0].mensagem;
    EXPECT_EQ(r[0].itens, c.itens) << c.valor;
  }
}

// The branch is checked before the start-up file is read: without one the
// answer is code 8, not the missing file's code 1.
TEST_F(EstoqueTest, FilialObrigatoriaAntesDeQualquerAcesso) {
  std::filesystem::remove(service_.dir().path() + "/Arquivo_Dados_Banco.ini");
  service_.Verificar("QK_Estoque", kCamposEstoque,
                     {
                         {"ObterTotalEstoque", R"([""])", 8, ""},
                         {"Pesquisar", R"(["", 1001])", 8, ""},
                         {"PesquisarOutros", R"(["", 1001])", 8, ""},
                         {"PesquisarPaginacao", R"(["", 0, 1, 10])", 8, ""},
                         {"Pesquisar", R"(["1", 1001])", 1, ""},
                     });
}

TEST_F(EstoqueTest, SemParametroDePercentual) {
  service_.Sql("DELETE FROM QKPARAMFILIAL WHERE NOME = 'PERCQUANTDISPONIVELECOMMERCE'");
  service_.Verificar("QK_Estoque", kCamposEstoque,
                     {
                         {"ObterTotalEstoque", R"(["1"])", 15, ""},
                         {"Pesquisar", R"(["1", 0])", 15, ""},
                         {"PesquisarPaginacao", R"(["1", 0, 1, 10])", 15, ""},
                         // Not checked: the join finds no percentage.
                         {"PesquisarOutros", R"(["1", 1001])", 7, ""},
                     });
}

TEST_F(EstoqueTest, ParametrosDefeituosos) {
  service_.Sql(
      "UPDATE QKPARAMFILIAL SET VALOR = 'metade' WHERE NOME = 'PERCQUANTDISPONIVELECOMMERCE' "
      "AND CODFILIAL = '2'; DELETE FROM QKPARAMFILIAL WHERE NOME = "
      "'CON_BLOQUEIAVENDAESTPENDENTE' AND CODFILIAL = '99'");
  const std::vector<Resposta> sem_pendente =
      service_.Chamar("QK_Estoque", {{"Pesquisar", R"(["1", 0])"}}, kCamposEstoque);
  EXPECT_EQ(sem_pendente[0].codigo, "7");
  service_.Sql(
      "INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES ('99', "
      "'CON_BLOQUEIAVENDAESTPENDENTE', 'N')");
  const std::vector<Resposta> nao_numero =
      service_.Chamar("QK_Estoque", {{"Pesquisar", R"(["2", 0])"}}, kCamposEstoque);
  EXPECT_EQ(nao_numero[0].codigo, "-99");
  EXPECT_NE(nao_numero[0].mensagem.find("ORA-01722"), std::string::npos) << nao_numero[0].mensagem;
}

}  // namespace
}  // namespace qk::catalog_test
