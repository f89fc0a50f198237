// Branches end to end.
#include <string>
#include <vector>

#include "catalog_fixture.h"

namespace qk::catalog_test {
namespace {

// Column order of every expected row below: each row string gives its values in this order,
// separated by commas, with strings quoted and absent values written as null.
constexpr const char* kCamposFilial = "codigo,razao_social,fantasia,cgc,endereco,cidade,uf,cep";
// Branch 1 as the service answers it. The fixture stores CGC '12.345.678/0001-90' and CEP
// '01.234-567', and the answer keeps only the digits: '12345678000190' and '01234567'.
constexpr const char* kFilial1 =
    R"("1","Loja Centro Ltda","Loja Centro","12345678000190","Rua A, 10","São Paulo","SP",)"
    R"("01234567")";
// Spaces, dashes and slashes are dropped too: '98 765 432-0001/10' comes back as '98765432000110',
// and '69000 000' as '69000000'.
constexpr const char* kFilial2 =
    R"("2","Loja Norte Ltda","Loja Norte","98765432000110","Av. B, 20","Manaus","AM","69000000")";
constexpr const char* kFilial3 =
    R"("3","Deposito Ltda","Deposito","11111111000111","Rua C, 30","Campinas","SP","13000000")";

// Each test gets a fresh CatalogService, so the DELETE in SemParametroECommerce does not reach the
// Filiais test.
class FilialTest : public ::testing::Test {
 protected:
  CatalogService service_;
};

// Branches 1 and 2 sell on line; 3 has 'N', 5 a null value; '99' stands for
// every branch.
TEST_F(FilialTest, Filiais) {
  service_.Verificar("QK_Filial", kCamposFilial,
                     {
                         {"Pesquisar", R"([""])", 0, std::string(kFilial1) + "; " + kFilial2},
                         {"Pesquisar", R"(["2"])", 0, kFilial2},
                         {"Pesquisar", R"(["3"])", 7, ""},
                         {"Pesquisar", R"(["5"])", 7, ""},
                         {"PesquisarOutros", R"(["3"])", 0, kFilial3},
                         {"PesquisarOutros", R"(["5"])", 0,
                          R"("5","Loja Sul Ltda","Loja Sul",null,null,null,null,null)"},
                         {"PesquisarOutros", R"(["99"])", 7, ""},
                         {"PesquisarOutros", R"([""])", 7, ""},
                         {"PesquisarOutros", R"(["7"])", 7, ""},
                     });
}

TEST_F(FilialTest, SemParametroECommerce) {
  // With no ECOMMERCE row for any branch, Pesquisar fails with code -12 while PesquisarOutros
  // still returns branch 1. Only Pesquisar depends on this parameter.
  service_.Sql("DELETE FROM QKPARAMFILIAL WHERE NOME = 'ECOMMERCE'");
  service_.Verificar("QK_Filial", kCamposFilial,
                     {
                         {"Pesquisar", R"([""])", -12, ""},
                         {"PesquisarOutros", R"(["1"])", 0, kFilial1},
                     });
}

}  // namespace
}  // namespace qk::catalog_test
