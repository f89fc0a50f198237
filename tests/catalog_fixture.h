// The catalogue's end-to-end fixture: a small embedded ERP with departments,
// sections, categories, subcategories, products, stock, prices and branches,
// served over HTTP by `serve` and called through PHP's SoapClient.
//
// The fixture database is built once per test process; each CatalogService
// gets a copy of its own, which a test may change with Sql() before calling.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"
#include "support/service.h"

namespace qk::catalog_test {

inline constexpr const char kUsuario[] = "ECOMMERCE";
inline constexpr const char kSenha[] = "Loja#2024";

// Rows of the fixture, in SQLite's own SQL (the service's statements are the
// ones under test; this is only data).
inline constexpr const char kFixtureSql[] = R"sql(
INSERT INTO QKDEPTO (CODEPTO, DESCRICAO, ENVIAECOMMERCE) VALUES
  (1, 'Eletro', NULL), (2, 'ELETRONICOS', 'S'), (3, 'Moveis', 'N'), (4, 'Cama e Mesa', 'S');
INSERT INTO QKSECAO (CODSEC, DESCRICAO, CODEPTO, ENVIAECOMMERCE) VALUES
  (10, 'Eletrodomesticos', 1, NULL), (11, 'Portateis', 1, 'N'), (20, 'Celulares', 2, 'S'),
  (30, 'Sofas', 3, NULL), (5, 'Tapetes', 4, 'S');
INSERT INTO QKCATEGORIA (CODSEC, CODCATEGORIA, CATEGORIA, ENVIAECOMMERCE) VALUES
  (10, 1, 'Geladeiras', NULL), (10, 2, 'Fogoes', 'N'), (20, 1, 'Smartphones', 'S'),
  (20, 2, 'Eletronicos Basicos', NULL);
INSERT INTO QKSUBCATEGORIA (CODSEC, CODCATEGORIA, CODSUBCATEGORIA, SUBCATEGORIA, ENVIAECOMMERCE)
VALUES (10, 1, 1, 'Duplex', NULL), (10, 1, 2, 'Frost Free', 'N'), (20, 1, 1, 'ELET', NULL),
  (20, 2, 1, 'Eletro Portatil', 'S');

INSERT INTO QKSUBMARCA (CODSUBMARCA, DESCSUBMARCA, CODMARCA) VALUES (51, 'Linha Premium', 5);
INSERT INTO QKPRODUT (CODPROD, CODEPTO, CODSEC, CODCATEGORIA, CODSUBCATEGORIA, CODFAB,
  GTINCODAUXILIAR, CODAUXILIAR, GTINCODAUXILIAR2, CODAUXILIAR2, DESCRICAO, EMBALAGEM, UNIDADE,
  QTUNITCX, PESOBRUTO, PESOLIQ, ALTURA, ALTURATOTAL, DIAMETROINTERNO, DIAMETROEXTERNO,
  LARGURAM3, ALTURAM3, COMPRIMENTOM3, OBS2, DTEXCLUSAO, ENVIAECOMMERCE, NOMEECOMMERCE,
  SUBTITULOECOMMERCE, TITULOECOMMERCE, INFORMACOESTECNICAS, DADOSTECNICOS, CODMARCA,
  CODSUBMARCA, NUMORIGINAL)
VALUES
  (1001, 1, 10, 1, 1, 'FAB-1001', 13, 7891234567895, 14, 17891234567892, 'Geladeira Duplex',
   'CX', 'UN', 1, 55.5, 50.25, 1.8, 1.85, 0.1, 0.2, 0.7, 1.8, 0.65, NULL, NULL, NULL,
   'Geladeira 400L', 'Duplex frost free', 'Geladeira Duplex 400L', 'Classe A', '220V', 5, 51,
   'OR-1001'),
  (1002, 1, 10, 1, 2, NULL, NULL, NULL, NULL, NULL, 'Fogao 4 bocas', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'FL', NULL, 'N', NULL, NULL, NULL, NULL,
   NULL, 5, NULL, NULL),
  (1003, 1, 11, 2, 1, NULL, NULL, NULL, NULL, NULL, 'Liquidificador', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2023-05-01 00:00:00', 'S', NULL,
   NULL, NULL, NULL, NULL, 6, NULL, NULL),
  (1004, 1, 11, 2, 1, NULL, NULL, NULL, NULL, NULL, 'GELADEIRA mini', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, 6, 99, NULL);
WITH RECURSIVE n(c) AS (SELECT 1005 UNION ALL SELECT c + 1 FROM n WHERE c < 1025)
INSERT INTO QKPRODUT (CODPROD, CODEPTO, CODSEC, DESCRICAO, CODMARCA)
SELECT c, 2, 20, 'Produto ' || c, 7 FROM n;
INSERT INTO QKPRODUTOBS (CODPROD, TIPOOBS, TEXTO) VALUES
  (1001, 'E1', 'Entrega em 48h'), (1001, 'E2', 'Outra observacao');

INSERT INTO QKFILIAL (CODIGO, RAZAOSOCIAL, FANTASIA, CGC, ENDERECO, CIDADE, UF, CEP) VALUES
  ('1', 'Loja Centro Ltda', 'Loja Centro', '12.345.678/0001-90', 'Rua A, 10', 'São Paulo', 'SP',
   '01.234-567'),
  ('2', 'Loja Norte Ltda', 'Loja Norte', '98 765 432-0001/10', 'Av. B, 20', 'Manaus', 'AM',
   '69000 000'),
  ('3', 'Deposito Ltda', 'Deposito', '11.111.111/0001-11', 'Rua C, 30', 'Campinas', 'SP',
   '13000-000'),
  ('5', 'Loja Sul Ltda', 'Loja Sul', NULL, NULL, NULL, NULL, NULL),
  ('99', 'Todas as filiais', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES
  ('1', 'ECOMMERCE', 'S'), ('2', 'ECOMMERCE', 'S'), ('3', 'ECOMMERCE', 'N'),
  ('5', 'ECOMMERCE', NULL),
  ('99', 'CON_BLOQUEIAVENDAESTPENDENTE', 'N'),
  ('1', 'PERCQUANTDISPONIVELECOMMERCE', '50'), ('2', 'PERCQUANTDISPONIVELECOMMERCE', '100'),
  ('3', 'PERCQUANTDISPONIVELECOMMERCE', NULL),
  ('99', 'REGIAOECOMMERCE', '2'), ('99', 'CON_PERMAXVENDA', '10');

INSERT INTO QKEST (CODFILIAL, CODPROD, QTESTGER, QTBLOQUEADA, QTRESERV, QTPENDENTE) VALUES
  ('1', 1001, 10, 2, 1, 2), ('1', 1002, 0, 5, 0, 0),
  ('2', 1001, 7, 0, 0, 0), ('2', 1003, 7.9, 0, 0, 0),
  ('3', 1001, 7, 0, 0, 0),
  ('4', 1001, 7, 0, 0, 0), ('4', 1002, 3, 0, 0, 0);

INSERT INTO QKREGIAO (NUMREGIAO, REGIAO, CODFILIAL) VALUES
  (1, 'Sul', '1'), (2, 'Norte', '2'), (3, 'Sem filial', NULL);
INSERT INTO QKTABPR (NUMREGIAO, CODPROD, PVENDA1, PERDESCMAX) VALUES
  (1, 1002, 20, 5), (1, 1001, 10.5, 5), (2, 1001, 11.25, 0), (3, 1001, 9.99, 0);
INSERT INTO QKCLIENT (CODCLI, CODCLIWEB) VALUES (500, 9000500), (501, 9000501);
INSERT INTO QKTABPRCLI (CODCLI, NUMREGIAO, CODFILIALNF) VALUES (500, 1, '1'), (501, 3, NULL);
)sql";

inline void Exec(const std::string& path, const std::string& sql) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(path.c_str(), &raw) != SQLITE_OK) throw std::runtime_error("open " + path);
  embedded_erp::Connection db(raw);
  sqlite3_busy_timeout(db.get(), 5000);
  embedded_erp::Exec(db.get(), sql.c_str());
}

// Built on first use, removed when the process ends.
inline const std::string& FixtureErpPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/qk_catalog_fixture_XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");
    const std::string file = std::string(folder) + "/erp.db";
    {
      sqlite3* raw = nullptr;
      sqlite3_open(file.c_str(), &raw);
      embedded_erp::Connection db(raw);
      embedded_erp::CreateSchema(db.get());
      embedded_erp::AddUser(db.get(), kUsuario, kSenha);
      embedded_erp::Exec(db.get(), kFixtureSql);
    }
    static const std::string remove = folder;
    atexit([] { std::filesystem::remove_all(remove); });
    return file;
  }();
  return path;
}

struct Resposta {
  std::string codigo;  // "FAULT" for a SOAP fault
  std::string mensagem;
  std::string itens;
};

// A call as the table gives it: operation and its arguments as a JSON array.
struct Chamada {
  std::string operacao;
  std::string argumentos;
};

// One case of a table: a call and what it answers (the status code and the
// items' fields).
struct Caso {
  std::string operacao;
  std::string argumentos;
  int codigo;
  std::string itens;
};

inline std::string JsonTexto(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The service in a folder of its own with a copy of the fixture ERP.
class CatalogService {
 public:
  CatalogService() {
    std::filesystem::copy_file(FixtureErpPath(), erp());
    dir_.WriteIni("sqlite:erp.db", kUsuario, kSenha);
    server_ = std::make_unique<testing::ServeProcess>(dir_.exe());
  }

  std::string erp() const { return dir_.path() + "/erp.db"; }
  // Changes this copy of the ERP (SQLite's SQL).
  void Sql(const std::string& sql) const { Exec(erp(), sql); }
  const testing::ServiceDir& dir() const { return dir_; }

  // Runs the calls in order through one PHP SoapClient; `campos` are the item
  // fields to report.
  std::vector<Resposta> Chamar(const std::string& port_type, const std::vector<Chamada>& chamadas,
                               const std::string& campos) const {
    std::string json = "[";
    for (size_t i = 0; i < chamadas.size(); ++i)
      json +=
          (i ? ",[" : "[") + JsonTexto(chamadas[i].operacao) + "," + chamadas[i].argumentos + "]";
    json += "]";
    const testing::ProcessResult php =
        testing::RunPhp("catalog_calls.php", {server_->url(), port_type, json, campos});
    if (php.exit_code != 0) throw std::runtime_error("php: " + php.err + php.out);
    std::vector<Resposta> out;
    std::istringstream lines(php.out);
    for (std::string line; std::getline(lines, line);) {
      Resposta r;
      std::istringstream fields(line);
      std::getline(fields, r.codigo, '\t');
      std::getline(fields, r.mensagem, '\t');
      std::getline(fields, r.itens);
      out.push_back(r);
    }
    if (out.size() != chamadas.size()) throw std::runtime_error("php answered: " + php.out);
    return out;
  }

  // Runs a table of cases and checks each answer's code and items.
  void Verificar(const std::string& port_type, const std::string& campos,
                 const std::vector<Caso>& casos) const {
    std::vector<Chamada> chamadas;
    for (const Caso& c : casos) chamadas.push_back({c.operacao, c.argumentos});
    const std::vector<Resposta> respostas = Chamar(port_type, chamadas, campos);
    for (size_t i = 0; i < casos.size(); ++i) {
      SCOPED_TRACE(casos[i].operacao + casos[i].argumentos);
      EXPECT_EQ(respostas[i].codigo, std::to_string(casos[i].codigo)) << respostas[i].mensagem;
      EXPECT_EQ(respostas[i].itens, casos[i].itens);
    }
  }

 private:
  testing::ServiceDir dir_;
  std::unique_ptr<testing::ServeProcess> server_;
};

}  // namespace qk::catalog_test
