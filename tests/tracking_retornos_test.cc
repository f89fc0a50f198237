// The import returns, the cancellation reasons and the posting code of web
// orders, end to end.
#include <filesystem>
#include <string>

#include "tracking_fixture.h"

namespace qk::tracking_test {
namespace {

constexpr const char* kImportar =
    "importado,tipo_retorno,numero_pedido_ecommerce,codigo_produto,codigo_retorno,mensagem";
constexpr const char* kCancelamento =
    "tipo_retorno,numero_pedido_ecommerce,numero_pedido_kelvora,codigo_produto,mensagem,"
    "data_cancelamento";
constexpr const char* kPostagem = "numero_pedido_kelvora,numero_pedido_cliente,codigo_postagem";

class RetornosTest : public ::testing::Test {
 protected:
  TrackingService service_;
};

TEST_F(RetornosTest, RetornoImportarVendas) {
  service_.Verificar(kImportar,
                     {
                         // Header "5;3; 5": each code once, in text order; then the items' codes
                         // ("9;10": 10 sorts before 9); a code of kind "C" found on an item is
                         // still a header code.
                         {"PesquisarRetornoImportarVendas", "[1001]", 0,
                          R"(false,"Cabecalho",1001,0,3,"Cliente bloqueado"; )"
                          R"(false,"Cabecalho",1001,0,5,"Plano de pagamento inválido"; )"
                          R"(false,"Item",1001,2001,10,"Preço abaixo do mínimo"; )"
                          R"(false,"Item",1001,2001,9,"Produto sem estoque"; )"
                          R"(false,"Cabecalho",1001,2003,12,"Filial sem estoque para o item")"},
                         // Imported: every item says so.
                         {"PesquisarRetornoImportarVendas", "[2001]", 0,
                          R"(true,"Cabecalho",2001,0,3,"Cliente bloqueado"; )"
                          R"(true,"Item",2001,2001,9,"Produto sem estoque")"},
                         // No codes anywhere: an empty success.
                         {"PesquisarRetornoImportarVendas", "[1007]", 0, ""},
                         // A code missing from the table ends the answer; what came before stays.
                         {"PesquisarRetornoImportarVendas", "[1004]", 16,
                          R"(false,"Cabecalho",1004,0,3,"Cliente bloqueado")"},
                         // A header without items: the header's codes and "no data".
                         {"PesquisarRetornoImportarVendas", "[1008]", 7,
                          R"(false,"Cabecalho",1008,0,3,"Cliente bloqueado")"},
                         // Another integrator's order, and no order at all.
                         {"PesquisarRetornoImportarVendas", "[1009]", 7, ""},
                         {"PesquisarRetornoImportarVendas", "[4242]", 7, ""},
                         {"PesquisarRetornoImportarVendas", "[0]", 13, ""},
                     });
}

TEST_F(RetornosTest, CodigoQueNaoEInteiroEFalhaNaoTratada) {
  const std::vector<Resposta> r = service_.Chamar({{"PesquisarRetornoImportarVendas", "[1004]"},
                                                   {"PesquisarRetornoImportarVendas", "[1005]"},
                                                   {"PesquisarRetornoImportarVendas", "[1006]"}},
                                                  kImportar);
  EXPECT_EQ(r[0].mensagem,
            "O código de retorno da package de importação de pedidos não foi cadastrado. O "
            "código é: 99");
  // A trailing ";" leaves an empty piece, which sorts first.
  EXPECT_EQ(r[1].codigo, "-99");
  EXPECT_EQ(r[1].mensagem,
            "O erro não foi tratado. Motivo do erro: '' is not a valid integer value (Classe "
            "tipo: EConvertError)  StackTrace: ");
  EXPECT_EQ(r[1].itens, "");
  EXPECT_EQ(r[2].codigo, "-99");
  EXPECT_NE(r[2].mensagem.find("'x3' is not a valid integer value"), std::string::npos);
}

TEST_F(RetornosTest, RetornoMotivoCancelamento) {
  service_.Verificar(
      kCancelamento,
      {
          // Cancelled before import: the order's row, then one per cancelled item.
          {"PesquisarRetornoMotivoCancelamento", "[0, 3001]", 0,
           R"("Cabecalho",3001,6001,0,"Desistência do cliente","2024-03-03T08:00:00"; )"
           R"("Item",3001,6001,2001,"Item sem estoque","2024-03-03T08:00:00"; )"
           R"("Item",3001,6001,2002,"Item sem estoque","2024-03-03T08:00:00")"},
          {"PesquisarRetornoMotivoCancelamento", "[6001, 0]", 0,
           R"("Cabecalho",3001,6001,0,"Desistência do cliente","2024-03-03T08:00:00"; )"
           R"("Item",3001,6001,2001,"Item sem estoque","2024-03-03T08:00:00"; )"
           R"("Item",3001,6001,2002,"Item sem estoque","2024-03-03T08:00:00")"},
          // Cancelled after import: found through the cancelled ERP order; no
          // cancelled item ends in "no data" with the order's row kept.
          {"PesquisarRetornoMotivoCancelamento", "[0, 3002]", 7,
           R"("Cabecalho",3002,6002,0,"Pagamento recusado","2024-03-04T09:30:00")"},
          // By ERP number alone, whatever web number the rows carry.
          {"PesquisarRetornoMotivoCancelamento", "[6002, 0]", 7,
           R"("Cabecalho",0,6002,0,"Pagamento recusado","2024-03-04T09:30:00"; )"
           R"("Cabecalho",3002,6002,0,"Pagamento recusado","2024-03-04T09:30:00")"},
          // Found by both selects: identical rows come once.
          {"PesquisarRetornoMotivoCancelamento", "[0, 2008]", 7,
           R"("Cabecalho",2008,5008,0,"Pedido duplicado","2024-03-01T09:30:00")"},
          {"PesquisarRetornoMotivoCancelamento", "[6001, 3002]", 7, ""},
          {"PesquisarRetornoMotivoCancelamento", "[0, 2002]", 7, ""},
          {"PesquisarRetornoMotivoCancelamento", "[0, 0]", 13, ""},
      });
}

TEST_F(RetornosTest, RetornoPostagem) {
  service_.Verificar(
      kPostagem, {
                     {"PesquisarRetornoPostagem", "[0, 2004]", 0, R"(5004,2004,"BR123456789")"},
                     {"PesquisarRetornoPostagem", "[5004, 0]", 0, R"(5004,2004,"BR123456789")"},
                     {"PesquisarRetornoPostagem", "[5004, 2004]", 0, R"(5004,2004,"BR123456789")"},
                     // Found but not posted yet.
                     {"PesquisarRetornoPostagem", "[0, 2001]", 14, ""},
                     // Cancelled and entered again: two orders unless the ERP
                     // number is given.
                     {"PesquisarRetornoPostagem", "[0, 2008]", 9, ""},
                     {"PesquisarRetornoPostagem", "[5009, 2008]", 0, R"(5009,2008,"BR-NEW")"},
                     // Numbers of two different orders.
                     {"PesquisarRetornoPostagem", "[5004, 2005]", 7, ""},
                     // Any integrator's order is seen.
                     {"PesquisarRetornoPostagem", "[0, 2010]", 0, R"(5010,2010,"OUTRO")"},
                     {"PesquisarRetornoPostagem", "[0, 9999]", 7, ""},
                     {"PesquisarRetornoPostagem", "[0, 0]", 13, ""},
                 });
}

// The numbers are checked before the start-up file is read: without one, a
// call without numbers answers 13, not the missing file's 1.
TEST_F(RetornosTest, NumeroObrigatorioAntesDeQualquerAcesso) {
  std::filesystem::remove(service_.dir().path() + "/Arquivo_Dados_Banco.ini");
  service_.Verificar(kPostagem, {
                                    {"PesquisarRetornoImportarVendas", "[0]", 13, ""},
                                    {"PesquisarRetornoMotivoCancelamento", "[0, 0]", 13, ""},
                                    {"PesquisarRetornoPostagem", "[0, 0]", 13, ""},
                                    {"PesquisarRetornoPostagem", "[0, 2004]", 1, ""},
                                });
}

}  // namespace
}  // namespace qk::tracking_test
