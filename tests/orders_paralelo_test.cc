// Ten orders confirmed at the same moment, through serve and through CGI: on
// the embedded ERP the imports queue for the write lock as they would on
// Oracle, so every call answers 0 and every order becomes one ERP order.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "orders_fixture.h"
#include "support/http_client.h"
#include "support/service.h"

namespace qk::orders_test {
namespace {

constexpr int kPedidos = 10;
constexpr const char kAcaoConfirmar[] = "\"urn:uQKPedidoIntf-QK_Pedido#ConfirmarPedido\"";

std::string Confirmacao(int web) {
  return testing::SoapEnvelope(
      "ConfirmarPedido", "urn:uQKPedidoIntf-QK_Pedido",
      "<Numero_Pedido_ECommerce>" + std::to_string(web) + "</Numero_Pedido_ECommerce>");
}

std::string Codigo(const std::string& resposta) {
  const size_t a = resposta.find("<Codigo>"), b = resposta.find("</Codigo>");
  if (a == std::string::npos || b == std::string::npos) return "sem código: " + resposta;
  return resposta.substr(a + 8, b - a - 8);
}

// Sends the ten headers and items, then all confirmations at once through
// `confirmar` (one thread per order); checks every answer and the ERP.
void ConfirmarAoMesmoTempo(const OrdersService& service,
                           const std::function<std::string(int web)>& confirmar) {
  std::vector<OrdersService::Caso> pedidos;
  for (int web = 8001; web < 8001 + kPedidos; ++web) {
    pedidos.push_back({"InserirCabecalhoPedido", Cabecalho(web), 0});
    pedidos.push_back({"InserirItemPedido", "[" + std::to_string(web) + ",1001,2,50.25,1]", 0});
  }
  service.Verificar(pedidos);

  std::vector<std::string> respostas(kPedidos);
  std::vector<std::thread> threads;
  for (int i = 0; i < kPedidos; ++i)
    threads.emplace_back([&, i] { respostas[i] = confirmar(8001 + i); });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kPedidos; ++i) EXPECT_EQ(Codigo(respostas[i]), "0") << 8001 + i;

  EXPECT_EQ(service.Linhas("SELECT COUNT(*), COUNT(DISTINCT NUMPED), COUNT(DISTINCT NUMPEDWEB) "
                           "FROM QKPEDC WHERE NUMPEDWEB BETWEEN 8001 AND 8010"),
            "10|10|10");
  EXPECT_EQ(service.Linhas("SELECT COUNT(*) FROM QKPEDCTEMP WHERE NUMPED IS NULL"), "0");
}

TEST(PedidosEmParalelo, DezConfirmacoesPeloServe) {
  QK_SKIP_WITHOUT_SERVE();
  const OrdersService service;
  const testing::ServeProcess server(service.dir().exe());
  ConfirmarAoMesmoTempo(service, [&](int web) {
    testing::HttpClient http(server.port());
    return http.PostSoap("/soap/QK_Pedido", kAcaoConfirmar, Confirmacao(web)).body;
  });
}

TEST(PedidosEmParalelo, DezConfirmacoesPorCgi) {
  const OrdersService service;
  ConfirmarAoMesmoTempo(service, [&](int web) {
    testing::CgiCall call;
    call.path_info = "/soap/QK_Pedido";
    call.soap_action = kAcaoConfirmar;
    call.body = Confirmacao(web);
    return testing::RunCgi(service.dir().exe(), call).body;
  });
}

}  // namespace
}  // namespace qk::orders_test
