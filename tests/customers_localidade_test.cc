// Sales area and city of a customer's locality, on a copy of the fixture ERP
// (its sales areas and cities are described in customers_fixture.h).
#include <string>

#include "customers/cidade_dao.h"
#include "customers/praca_dao.h"
#include "customers_fixture.h"

namespace qk::customers_test {
namespace {

class LocalidadeTest : public ::testing::Test {
 protected:
  const ErpLocal erp_;
  const std::shared_ptr<TConexaoBancoDados> conexao_ = erp_.Conectar();
  const TPracaDAO praca_{conexao_};
};

TEST_F(LocalidadeTest, PracaPeloCep) {
  const struct {
    const char* cep;
    int32_t praca;
  } casos[] = {
      {"01310100", 1}, {"01310-100", 1}, {" 01.310-100 ", 1},
      {"04100000", 3}, {"04550000", 0},  // covered by two sales areas
      {"11050000", 0}, {"99999999", 0},  {"", 0},
      {"sem cep", 0},  {"0", 9},  // a range whose bounds hold no digit is 0 to 0
  };
  for (const auto& c : casos) EXPECT_EQ(praca_.CodigoPracaPeloCep(c.cep), c.praca) << c.cep;
}

TEST_F(LocalidadeTest, PracaPeloNome) {
  const struct {
    const char* nome;
    int32_t praca;
    int32_t total;
  } casos[] = {
      {"SÃO PAULO", 1, 1}, {"São Paulo", 1, 1}, {"sao paulo", 1, 1},
      {"Campinas", 2, 1},  {"Recife", 0, 0},    {"Santos", 5, 3},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(praca_.CodigoPracaPeloNomeMunicipio(c.nome), c.praca) << c.nome;
    EXPECT_EQ(praca_.TotalRetornoCodigoPracaPeloNomeMunicipio(c.nome), c.total) << c.nome;
  }
}

TEST_F(LocalidadeTest, PracaPeloNomeECep) {
  const struct {
    const char* nome;
    const char* cep;
    int32_t anterior;
    int32_t praca;
  } casos[] = {
      {"santos", "11150000", 0, 7},
      {"SANTOS", "11050-000", 5, 6},
      {"Santos", "01310100", 1, 1},  // no Santos covers it: the code passed in
      {"Recife", "11050000", 0, 0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(praca_.CodigoPracaPeloNomeMunicipio(c.nome, c.cep, c.anterior), c.praca)
        << c.nome << " " << c.cep;
}

TEST_F(LocalidadeTest, Cidade) {
  const TCidadeDAO cidade(conexao_);
  const struct {
    int32_t ibge;
    const char* nome;
    const char* uf;
    const char* cidades;  // CODCIDADE/CODIBGE in order
  } casos[] = {
      {0, "São Paulo", "SP", "10/3550308"},
      {0, "SAO PAULO", "sp", "10/3550308"},
      {0, "santos", "SP", "12/3548500,20/9999999"},
      {0, "Bom Jesus", "RS", "14/4302501"},
      {0, "Bom Jesus", "", "13/2201903,14/4302501"},
      {0, " Campinas", "SP", ""},  // the name is not trimmed
      {3509502, "", "", "11/3509502"},
      {0, "Campinas", "RJ", ""},
  };
  for (const auto& c : casos) {
    ScopedQuery q(*conexao_);
    cidade.Pesquisar(*q, c.ibge, c.nome, c.uf);
    std::string cidades;
    for (q->First(); !q->Eof(); q->Next())
      cidades +=
          (cidades.empty() ? "" : ",") + q->AsString("CODCIDADE") + "/" + q->AsString("CODIBGE");
    EXPECT_EQ(cidades, c.cidades) << c.nome << " " << c.uf;
  }
}

}  // namespace
}  // namespace qk::customers_test
