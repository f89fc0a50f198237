// Customer queries end to end through PHP's SoapClient (the fixture's four
// customers are described in customers_fixture.h: 101 is blocked, 102
// deleted, 103 has no name).
#include <string>
#include <vector>

#include "customers_fixture.h"

namespace qk::customers_test {
namespace {

// Each test gets a new fixture object, so each gets its own ClienteService and its own copy of the
// fixture ERP; that is why the DELETE in TabelaVazia cannot reach the other tests.
class ConsultaTest : public ::testing::Test {
 protected:
  ClienteService service_;
};

TEST_F(ConsultaTest, Filtros) {
  // ObterTotalClientes counts all four customers when its flag is false. It counts two when the
  // flag is true: 101 is blocked and 102 is deleted, which leaves 100 and 103.
  service_.Verificar(
      {{"ObterTotalClientes", "[false]", 0, "4"}, {"ObterTotalClientes", "[true]", 0, "2"}},
      "totalClientes");
  // Each row holds the operation, the JSON arguments, the expected answer code and the expected
  // codes joined by "; ". The name "0" applies no name filter. The empty name drops 103, which has
  // no name. The match ignores case and treats % as a wildcard. Blank documents and the code 0
  // also filter nothing. Code 7 is the answer when nothing matches, as with 102 under active-only.
  service_.Verificar(
      {
          // Codigo_Cliente, Nome_Cliente, Somente_Ativos, Codigo_Cliente_ECommerce, Cpf_Cnpj
          {"Pesquisar", R"([0, "0", false, 0, ""])", 0, "100; 101; 102; 103"},
          {"Pesquisar", R"([0, "", false, 0, ""])", 0, "100; 101; 102"},
          {"Pesquisar", R"([0, "silva", false, 0, ""])", 0, "100"},
          {"Pesquisar", R"([0, "MARIA%SILVA", false, 0, ""])", 0, "100"},
          {"Pesquisar", R"([0, "0", true, 0, ""])", 0, "100; 103"},
          {"Pesquisar", R"([101, "0", false, 0, ""])", 0, "101"},
          {"Pesquisar", R"([0, "0", false, 6000, ""])", 0, "102"},
          {"Pesquisar", R"([0, "0", true, 6000, ""])", 7, ""},
          // The document is compared as sent with the stored text.
          {"Pesquisar", R"([0, "0", false, 0, "123.456.789-09"])", 0, "100"},
          {"Pesquisar", R"([0, "0", false, 0, "12345678909"])", 7, ""},
          {"Pesquisar", R"([0, "0", false, 0, "98765432100"])", 0, "101"},
          {"Pesquisar", R"([0, "0", false, 0, "987.654.321-00"])", 7, ""},
          {"Pesquisar", R"([0, "0", false, 0, "  "])", 0, "100; 101; 102; 103"},
          {"Pesquisar", R"([999, "0", false, 0, ""])", 7, ""},
          // Codigo_Cliente, pDe, pAte, Nome_Cliente, Somente_Ativos
          {"PesquisarPaginacao", R"([0, 1, 2, "0", false])", 0, "100; 101"},
          {"PesquisarPaginacao", R"([0, 3, 10, "0", false])", 0, "102; 103"},
          {"PesquisarPaginacao", R"([0, 2, 2, "0", true])", 0, "103"},
          {"PesquisarPaginacao", R"([0, 1, 5, "", false])", 0, "100; 101; 102"},
          {"PesquisarPaginacao", R"([102, 1, 1, "0", false])", 0, "102"},
          {"PesquisarPaginacao", R"([0, 3, 2, "0", false])", 7, ""},
          {"PesquisarPaginacao", R"([0, 5, 9, "0", false])", 7, ""},
      },
      "codigo_cliente_kelvora");
}

// The fields come back in the order of campos. Missing texts come back as null and missing numbers
// as 0. The RG is sent with its punctuation. bloqueado and excluido follow BLOQUEIO 'S' and a set
// DTEXCLUSAO. The 2.5 matches the PERTXFIM of payment plan 2.
TEST_F(ConsultaTest, ItemDoCliente) {
  const std::string campos =
      "codigo_cliente_kelvora,codigo_cliente_ecommerce,email,nome,fantasia,tipo_pessoa,cpf_cnpj,"
      "inscricao_estadual,telefone_pessoal,telefone_celular,rg,orgao_emissor_rg,endereco,numero,"
      "complemento,bairro,cep,municipio,uf,codigo_municipio_ibge,codigo_pais,bloqueado,excluido,"
      "numero_regiao,codigo_atividade,codigo_cobranca,codigo_plano_pagamento,"
      "perc_acrescimo_desconto";
  // The three calls go out in one run, and each answer sits at the index of its call.
  const std::vector<Resposta> r =
      service_.Chamar({{"Pesquisar", R"([100, "0", false, 0, ""])"},
                       {"Pesquisar", R"([0, "0", false, 0, "98765432100"])"},
                       {"PesquisarPaginacao", R"([102, 1, 1, "0", false])"}},
                      campos);
  // Punctuation is removed from the document, phones and CEP (not parentheses).
  EXPECT_EQ(r[0].itens,
            R"(100,5000,"maria@exemplo.com","Maria da Silva","Maria","PessoaFisica",)"
            R"("12345678909","ISENTO","(11)33334444","11999998888",)"
            R"("12.345.678-9","SSP","Rua Augusta","100","ap 1","Consolação","01305000",)"
            R"("São Paulo","SP",3550308,1058,false,false,1,0,"CART",2,2.5)");
  EXPECT_EQ(r[1].itens,
            R"(101,0,null,"João Souza",null,"PessoaFisica","98765432100",null,null,null,)"
            R"(null,null,null,null,null,null,null,null,null,0,0,true,false,0,0,null,0,0)");
  EXPECT_EQ(
      r[2].itens,
      R"(102,6000,null,"Empresa X Ltda","X","PessoaJuridica","11222333000181","123456",)"
      R"(null,null,null,null,null,null,null,null,null,null,null,0,0,false,true,0,0,"BOL",0,0)");
}

// Only the date and time part is pinned; the fraction after the dot is left free. Customer 100 has
// no DTEXCLUSAO, yet it reports 1899-12-30 as its data_exclusao.
TEST_F(ConsultaTest, Datas) {
  const std::vector<Resposta> r = service_.Chamar(
      {{"Pesquisar", R"([100, "0", false, 0, ""])"}, {"Pesquisar", R"([102, "0", false, 0, ""])"}},
      "data_nascimento,data_exclusao");
  EXPECT_EQ(r[0].itens.substr(0, 21), R"("1980-04-02T00:00:00.)") << r[0].itens;
  EXPECT_NE(r[0].itens.find(R"(,"1899-12-30T00:00:00.)"), std::string::npos) << r[0].itens;
  EXPECT_NE(r[1].itens.find(R"(,"2024-01-15T00:00:00.)"), std::string::npos) << r[1].itens;
}

// With no customers, the two operations answer differently. The count still answers code 0 with a
// total of 0, but the search answers code 7 with the no-data message.
TEST_F(ConsultaTest, TabelaVazia) {
  service_.Sql("DELETE FROM QKCLIENT");
  const std::vector<Resposta> r = service_.Chamar(
      {{"ObterTotalClientes", "[false]"}, {"Pesquisar", R"([0, "0", false, 0, ""])"}},
      "totalClientes");
  EXPECT_EQ(r[0].codigo, "0");
  EXPECT_EQ(r[0].itens, "0");
  EXPECT_EQ(r[1].codigo, "7");
  EXPECT_EQ(r[1].mensagem, "A requisição não possui dados para o filtro.");
}

}  // namespace
}  // namespace qk::customers_test
