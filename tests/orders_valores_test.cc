// What a careless or hostile shop sends cannot be stored to poison later
// answers: order numbers up to 15 digits round-trip exactly, anything the ERP
// could not hold or read back is a fault before the operation runs, and an
// ERP text that is not UTF-8 is repaired in every answer that carries it.
#include <string>

#include "base/utf8.h"
#include "orders_fixture.h"
#include "support/http_client.h"
#include "support/service.h"

namespace qk::orders_test {
namespace {

constexpr const char kNs[] = "urn:uQKPedidoIntf-QK_Pedido";
constexpr const char kAcaoCabecalho[] = "\"urn:uQKPedidoIntf-QK_Pedido#InserirCabecalhoPedido\"";

// A header of customer 500 at branch 1 with the given texts in place.
std::string Cabecalho(const std::string& numero, const std::string& data = "2024-05-10T14:30:00",
                      const std::string& obs = "Portão azul", const std::string& frete = "15.5") {
  return testing::SoapEnvelope(
      "InserirCabecalhoPedido", kNs,
      "<Numero_Pedido_Ecommerce>" + numero +
          "</Numero_Pedido_Ecommerce>"
          "<Codigo_Filial>1</Codigo_Filial><Codigo_Cliente>500</Codigo_Cliente><Data>" +
          data + "</Data><Observacao1>" + obs + "</Observacao1><Valor_Frete>" + frete +
          "</Valor_Frete>");
}

TEST(ValoresDoPedido, SoOQueOErpGuardaELeDeVoltaEAceito) {
  const OrdersService service;
  const std::unique_ptr<testing::HttpService> server = testing::StartHttpService(service.dir().exe());
  testing::HttpClient http(server->port());
  const struct {
    std::string corpo;
    std::string falha;  // a part of the fault text; "" when the call succeeds
  } casos[] = {
      {Cabecalho("999999999999999"), ""},
      {Cabecalho("1000000000000000"), "Numero_Pedido_Ecommerce"},
      {Cabecalho("123456789012345678"), "Numero_Pedido_Ecommerce"},
      {Cabecalho("1234.5"), "Numero_Pedido_Ecommerce"},
      {Cabecalho("NaN"), "Numero_Pedido_Ecommerce"},
      {Cabecalho("7001", "2024-05-10", "ok", "INF"), "Valor_Frete"},
      {Cabecalho("7001", "2444444403"), "Data"},
      {Cabecalho("7001", "-0044-01-01T00:00:00"), "Data"},
      {Cabecalho("7001", "10000-01-01T00:00:00"), "Data"},
      {Cabecalho("7001", "2024-05-10",
                 "Port\xC3"
                 "o"),
       "Observacao1"},
  };
  for (const auto& c : casos) {
    const testing::HttpAnswer a = http.PostSoap("/soap/QK_Pedido", kAcaoCabecalho, c.corpo);
    const std::string falha = testing::FaultString(a.body);
    if (c.falha.empty()) {
      EXPECT_EQ(falha, "") << c.corpo;
      EXPECT_NE(a.body.find("<Codigo>0</Codigo>"), std::string::npos) << a.body;
    } else {
      EXPECT_NE(falha.find(c.falha), std::string::npos) << falha << "\n" << c.corpo;
    }
  }
  EXPECT_EQ(service.Linhas("SELECT NUMPEDWEB, NUMPEDCLI, NUMPEDRCA FROM QKPEDCTEMP"),
            "999999999999999|999999999999999|999999999999999");
}

TEST(ValoresDoPedido, TextoDoErpQueNaoEUtf8ERreparadoNaResposta) {
  const OrdersService service;
  service.Sql(
      "UPDATE QKCLIENT SET CLIENTE = 'Ana ' || CAST(X'C3' AS TEXT) || '-' WHERE CODCLI = 500");
  const std::unique_ptr<testing::HttpService> server = testing::StartHttpService(service.dir().exe());
  testing::HttpClient http(server->port());
  const testing::HttpAnswer a =
      http.PostSoap("/soap/QK_Cliente", "\"urn:uQKClienteIntf-QK_Cliente#Pesquisar\"",
                    testing::SoapEnvelope("Pesquisar", "urn:uQKClienteIntf-QK_Cliente",
                                          "<Codigo_Cliente>500</Codigo_Cliente>"));
  EXPECT_TRUE(is_valid_utf8(a.body));
  EXPECT_NE(a.body.find("Ana \xEF\xBF\xBD-"), std::string::npos) << a.body;
}

}  // namespace
}  // namespace qk::orders_test
