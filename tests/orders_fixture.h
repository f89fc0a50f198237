// The order operations' end-to-end fixture: a small embedded ERP with
// branches, customers (one complete, others each missing one thing the
// header needs), products, the e-commerce seller and its setting, served by
// `serve` and called through PHP's SoapClient; the ERP side of an order
// (invoice, dispatch, delivery, return) is driven by `ecommerce_qk erp`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog_fixture.h"

namespace qk::orders_test {

using catalog_test::Exec;
using catalog_test::JsonTexto;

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

struct Chamada {
  std::string operacao;
  std::string argumentos;  // JSON array
};

struct Resposta {
  std::string codigo;  // "FAULT" for a SOAP fault
  std::string mensagem;
};

// A header of customer 500 at branch 1 for web order `web`, as JSON.
inline std::string Cabecalho(double web, const std::string& filial = "1", int cliente = 500,
                             int cliente_web = 0, const std::string& obs1 = "Portão azul") {
  char numero[32];
  std::snprintf(numero, sizeof numero, "%.15g", web);
  return std::string("[") + numero + "," + JsonTexto(filial) + "," + std::to_string(cliente) +
         R"(,"2024-05-10T14:30:00",)" + JsonTexto(obs1) +
         R"(,"",15.5,"CUPOM10",10.5,"NSU1","AUT1",)" + std::to_string(cliente_web) + "]";
}

class OrdersService {
 public:
  OrdersService() {
    service_dir_.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha);
    {
      sqlite3* raw = nullptr;
      sqlite3_open(erp().c_str(), &raw);
      embedded_erp::Connection db(raw);
      embedded_erp::CreateSchema(db.get());
      embedded_erp::AddUser(db.get(), catalog_test::kUsuario, catalog_test::kSenha);
      embedded_erp::Exec(db.get(), kOrdersFixtureSql);
    }
    server_ = std::make_unique<testing::ServeProcess>(service_dir_.exe());
  }

  std::string erp() const { return service_dir_.path() + "/erp.db"; }
  void Sql(const std::string& sql) const { Exec(erp(), sql); }

  // The rows of a query on the ERP, "a|b" per row, NULL as "~", rows joined
  // by "; ".
  std::string Linhas(const std::string& sql) const {
    sqlite3* raw = nullptr;
    sqlite3_open(erp().c_str(), &raw);
    embedded_erp::Connection db(raw);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(raw));
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!out.empty()) out += "; ";
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (c) out += "|";
        const auto* t = sqlite3_column_text(st, c);
        out += t ? reinterpret_cast<const char*>(t) : "~";
      }
    }
    sqlite3_finalize(st);
    return out;
  }

  std::vector<Resposta> Chamar(const std::vector<Chamada>& chamadas) const {
    std::string json = "[";
    for (size_t i = 0; i < chamadas.size(); ++i)
      json +=
          (i ? ",[" : "[") + JsonTexto(chamadas[i].operacao) + "," + chamadas[i].argumentos + "]";
    json += "]";
    const testing::ProcessResult php = testing::RunPhp("orders_calls.php", {server_->url(), json});
    if (php.exit_code != 0) throw std::runtime_error("php: " + php.err + php.out);
    std::vector<Resposta> out;
    std::istringstream lines(php.out);
    for (std::string line; std::getline(lines, line);) {
      Resposta r;
      std::istringstream fields(line);
      std::getline(fields, r.codigo, '\t');
      std::getline(fields, r.mensagem);
      out.push_back(r);
    }
    if (out.size() != chamadas.size()) throw std::runtime_error("php answered: " + php.out);
    return out;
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
    std::vector<std::string> argv = {service_dir_.exe(), "erp", args.at(0), erp()};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    testing::RunOptions options;
    options.env = testing::InheritedEnvironment();
    return testing::Run(argv, options);
  }

 private:
  testing::ServiceDir service_dir_;
  std::unique_ptr<testing::ServeProcess> server_;
};

}  // namespace qk::orders_test
