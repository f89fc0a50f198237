// Where a web order stands, and its electronic invoice, end to end.
#include <string>
#include <vector>

#include "tracking_fixture.h"

namespace qk::tracking_test {
namespace {

constexpr const char* kSituacao =
    "numero_pedido_ecommerce,numero_pedido,numero_nota,serie,codigo_cliente,status,mensagem,data";
constexpr const char* kDocumento =
    "numero_pedido_ecommerce,numero_pedido_kelvora,numero_nota,serie,xml_nfe";

constexpr const char kXml[] =
    R"(<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe35240312345678000190550010000001021\">)"
    R"(&amp;</infNFe></NFe></nfeProc>)";

class SituacaoTest : public ::testing::Test {
 protected:
  TrackingService service_;
};

TEST_F(SituacaoTest, PesquisarSituacaoPedido) {
  service_.Verificar(
      kSituacao,
      {
          // Waiting for import: the order's day; with an import message (or
          // marked imported without one) an import error without a date.
          {"PesquisarSituacaoPedido", "[0, 1001]", 0,
           R"(1001,0,0,null,500,"Aguardando_Importacao","Pedido aguardando importação.",)"
           R"("2024-03-05T00:00:00")"},
          {"PesquisarSituacaoPedido", "[0, 1002]", 0,
           R"(1002,0,0,null,501,"Erro_Importacao","Cliente bloqueado para vendas",)"
           R"("1899-12-30T00:00:00")"},
          {"PesquisarSituacaoPedido", "[0, 1003]", 0,
           R"(1003,0,0,null,501,"Erro_Importacao",)"
           R"("Não foi gravado o motivo do pedido não ter sido importado.","1899-12-30T00:00:00")"},
          // Imported, by web number alone or by ERP number alone.
          {"PesquisarSituacaoPedido", "[0, 2001]", 0,
           R"(2001,5001,0,null,500,"Aguardando_Faturamento","Pedido aguardando faturamento.",)"
           R"("2024-03-06T10:05:00")"},
          {"PesquisarSituacaoPedido", "[5001, 0]", 0,
           R"(2001,5001,0,null,500,"Aguardando_Faturamento","Pedido aguardando faturamento.",)"
           R"("2024-03-06T10:05:00")"},
          // Invoiced; dispatched by load or by posting code; delivered.
          {"PesquisarSituacaoPedido", "[0, 2002]", 0,
           R"(2002,5002,102,"1",500,"Faturado","Pedido foi faturado.","2024-03-07T08:00:00")"},
          {"PesquisarSituacaoPedido", "[0, 2003]", 0,
           R"(2003,5003,103,"1",501,"Despachado","Pedido foi despachado.","2024-03-07T09:00:00")"},
          {"PesquisarSituacaoPedido", "[5013, 2013]", 0,
           R"(2013,5013,113,"1",501,"Despachado","Pedido foi despachado.","2024-03-07T16:00:00")"},
          {"PesquisarSituacaoPedido", "[0, 2004]", 0,
           R"(2004,5004,104,"2",500,"Entrega_Efetuada","Pedido foi entregue.",)"
           R"("2024-03-10T17:45:00")"},
          // Returned: the sales invoice, the return's reason and date.
          {"PesquisarSituacaoPedido", "[0, 2006]", 0,
           R"(2006,5006,106,"1",501,"Devolvido","Produto com defeito","2024-03-12T10:20:00")"},
          // Cancelled before import (recorded with the web number) and after
          // (found through the cancelled ERP order).
          {"PesquisarSituacaoPedido", "[0, 3001]", 0,
           R"(3001,6001,0,null,500,"Cancelado","Desistência do cliente","2024-03-03T08:00:00")"},
          {"PesquisarSituacaoPedido", "[0, 3002]", 0,
           R"(3002,6002,0,null,501,"Cancelado","Pagamento recusado","2024-03-04T09:30:00")"},
          // Invoiced, but the invoice is not joined by the order's transaction:
          // described from no row.
          {"PesquisarSituacaoPedido", "[0, 2011]", 0,
           R"(0,0,0,null,0,"Faturado","Pedido foi faturado.","1899-12-30T00:00:00")"},
          // Not found: another integrator's order, numbers of two orders, none.
          {"PesquisarSituacaoPedido", "[0, 1009]", 7, ""},
          {"PesquisarSituacaoPedido", "[5001, 2002]", 7, ""},
          {"PesquisarSituacaoPedido", "[0, 9999]", 7, ""},
      });
}

// Without numbers the call runs unfiltered and describes one order.
TEST_F(SituacaoTest, SemNumerosDescreveUmPedido) {
  const std::vector<Resposta> r =
      service_.Chamar({{"PesquisarSituacaoPedido", "[0, 0]"}}, "status");
  EXPECT_EQ(r[0].codigo, "0") << r[0].mensagem;
  EXPECT_EQ(r[0].itens.find(';'), std::string::npos);
  EXPECT_FALSE(r[0].itens.empty());
}

TEST_F(SituacaoTest, PesquisarDocumentoEletronico) {
  service_.Verificar(kDocumento,
                     {
                         // The numbers as sent; the incoming document of the transaction is
                         // not looked at; the XML comes back as stored.
                         {"PesquisarDocumentoEletronico", "[0, 2002]", 0,
                          std::string(R"(2002,0,102,"1",")") + kXml + "\""},
                         {"PesquisarDocumentoEletronico", "[5002, 2002]", 0,
                          std::string(R"(2002,5002,102,"1",")") + kXml + "\""},
                         // Two invoices in the transaction: the latest; a null document.
                         {"PesquisarDocumentoEletronico", "[5005, 0]", 0, R"(0,5005,115,"3",null)"},
                         {"PesquisarDocumentoEletronico", "[0, 2003]", 28, ""},
                         {"PesquisarDocumentoEletronico", "[0, 2004]", 9, ""},
                         // The invoice was cancelled.
                         {"PesquisarDocumentoEletronico", "[0, 2012]", 24, ""},
                         // Not invoiced, cancelled, returned.
                         {"PesquisarDocumentoEletronico", "[0, 1001]", 21, ""},
                         {"PesquisarDocumentoEletronico", "[0, 2001]", 21, ""},
                         {"PesquisarDocumentoEletronico", "[0, 3001]", 21, ""},
                         {"PesquisarDocumentoEletronico", "[0, 2006]", 21, ""},
                         {"PesquisarDocumentoEletronico", "[0, 9999]", 7, ""},
                         {"PesquisarDocumentoEletronico", "[0, 0]", 13, ""},
                     });
}

// An invoice XML is tens of kilobytes: it comes back whole.
TEST_F(SituacaoTest, DocumentoEletronicoGrandeVoltaInteiro) {
  const std::string xml =
      service_.Linhas("SELECT XMLNFE FROM QKDOCELETRONICO WHERE NUMTRANSACAO = 7014", "");
  ASSERT_GT(xml.size(), 20000u);
  service_.Verificar(kDocumento, {{"PesquisarDocumentoEletronico", "[0, 2014]", 0,
                                   R"(2014,0,114,"1",)" + testing::JsonTexto(xml)}});
}

TEST_F(SituacaoTest, MensagensDoDocumentoEletronico) {
  const std::vector<Resposta> r = service_.Chamar({{"PesquisarDocumentoEletronico", "[0, 2012]"},
                                                   {"PesquisarDocumentoEletronico", "[0, 2011]"}},
                                                  kDocumento);
  EXPECT_EQ(r[0].mensagem, "Nota venda não cadastrado(a).");
  // An invoiced order without a sales transaction: a plain failure.
  EXPECT_EQ(r[1].codigo, "-99");
  EXPECT_EQ(r[1].mensagem,
            "O erro não foi tratado. Motivo do erro: O número da transação de venda não foi "
            "informado. (Classe tipo: Exception)  StackTrace: ");
}

}  // namespace
}  // namespace qk::tracking_test
