// The order operations' end-to-end fixture: a small embedded ERP with
// branches, customers (one complete, others each missing one thing the
// header needs), products, the e-commerce seller and its setting, served by
// `serve` and called through PHP's SoapClient; the ERP side of an order
// (invoice, dispatch, delivery, return) is driven by `ecommerce_qk erp`.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/erp_fixture.h"

namespace qk::orders_test {

using testing::Chamada;
using testing::JsonTexto;
using testing::Resposta;

inline constexpr const char kUsuario[] = "ECOMMERCE";
inline constexpr const char kSenha[] = "Loja#2024";

inline constexpr const char kOrdersFixtureSql[] = R"sql(
INSERT INTO QKCONSUM (CHAVE, DTPROCESSAMENTO, PROXNUMPED, PROXNUMTRANSVENDA, PROXNUMNOTA,
  PROXNUMCAR, PROXNUMTRANSENT) VALUES (1, '2020-01-01 00:00:00', 1000, 5000, 700, 80, 9000);
INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES ('99', 'USUARIOECOMMERCE', '50');
INSERT INTO QKFILIAL (CODIGO, RAZAOSOCIAL) VALUES ('1', 'Loja Centro'), ('2', 'Loja Norte'),
  ('99', 'Todas');
INSERT INTO QKUSUARI (CODUSUR, NOME) VALUES (50, 'E-COMMERCE'), (99, 'SUPERVISOR');
INSERT INTO QKCOB (CODCOB, COBRANCA) VALUES ('BK', 'Boleto'), ('CARD', 'Cartão');
INSERT INTO QKPLPAG (CODPLPAG, DESCRICAO) VALUES (1, 'A vista');
INSERT INTO QKPRACA (CODPRACA, PRACA) VALUES (1, 'Capital');
INSERT INTO QKCLIENT (CODCLI, CODCLIWEB, CLIENTE, CODCOB, CODPLPAG, CODPRACA) VALUES
  (500, 9000500, 'Ana', 'BK', 1, 1),
  (501, 9000501, 'Sem cobranca', NULL, 1, 1),
  (502, 9000502, 'Sem plano', 'BK', NULL, 1),
  (503, 9000503, 'Sem praca', 'BK', 1, NULL),
  (504, 9000504, 'Cobranca inexistente', 'XX', 1, 1),
  (505, 9000505, 'Plano inexistente', 'BK', 77, 1),
  (506, 9000506, 'Bloqueado', 'BK', 1, 1);
UPDATE QKCLIENT SET BLOQUEIO = 'S' WHERE CODCLI = 506;
INSERT INTO QKPRODUT (CODPROD, DESCRICAO, PESOBRUTO, CODAUXILIAR) VALUES
  (1001, 'Chaleira', 1.5, 7891000000011), (1002, 'Panela', 2.0, 7891000000028);
)sql";

// A header of customer 500 at branch 1 for web order `web`, as JSON.
inline std::string Cabecalho(double web, const std::string& filial = "1", int cliente = 500,
                             int cliente_web = 0, const std::string& obs1 = "Portão azul") {
  char numero[32];
  std::snprintf(numero, sizeof numero, "%.15g", web);
  return std::string("[") + numero + "," + JsonTexto(filial) + "," + std::to_string(cliente) +
         R"(,"2024-05-10T14:30:00",)" + JsonTexto(obs1) +
         R"(,"",15.5,"CUPOM10",10.5,"NSU1","AUT1",)" + std::to_string(cliente_web) + "]";
}

inline const testing::FixtureErp& Fixture() {
  static const testing::FixtureErp fixture(kUsuario, kSenha, kOrdersFixtureSql);
  return fixture;
}

// The service with a copy of the fixture ERP, called on QK_Pedido, whose
// operations answer a bare status record.
class OrdersService : public testing::ErpService {
 public:
  OrdersService() : ErpService(Fixture()) {}

  // The rows of a query on the ERP, "a|b" per row, NULL as "~", rows joined
  // by "; ".
  std::string Linhas(const std::string& sql) const { return ErpService::Linhas(sql, "~"); }

  std::vector<Resposta> Chamar(const std::vector<Chamada>& chamadas) const {
    return ErpService::Chamar("QK_Pedido", chamadas, "");
  }

  // Runs the calls in order and checks each answer's code (and message,
  // when the case gives one).
  struct Caso {
    std::string operacao;
    std::string argumentos;
    int codigo;
    std::string mensagem = "";
  };
  void Verificar(const std::vector<Caso>& casos) const {
    std::vector<Chamada> chamadas;
    for (const Caso& c : casos) chamadas.push_back({c.operacao, c.argumentos});
    const std::vector<Resposta> respostas = Chamar(chamadas);
    for (size_t i = 0; i < casos.size(); ++i) {
      SCOPED_TRACE(casos[i].operacao + casos[i].argumentos);
      EXPECT_EQ(respostas[i].codigo, std::to_string(casos[i].codigo)) << respostas[i].mensagem;
      if (!casos[i].mensagem.empty()) {
        EXPECT_EQ(respostas[i].mensagem, casos[i].mensagem);
      }
    }
  }

  // `ecommerce_qk erp ACTION erp.db ARGS…`; its exit code and output.
  testing::ProcessResult Erp(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {dir().exe(), "erp", args.at(0), erp()};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    testing::RunOptions options;
    options.env = testing::InheritedEnvironment();
    return testing::Run(argv, options);
  }
};

}  // namespace qk::orders_test
