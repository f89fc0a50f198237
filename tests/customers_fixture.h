// The customers' fixture: a small embedded ERP with sales areas, cities,
// payment plans, activities, customer settings and a few customers; a
// connection to a copy of it for tests of the data access objects, and the
// service over HTTP for end-to-end calls through PHP's SoapClient.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/parametros_iniciais.h"
#include "db/connection.h"
#include "embedded_erp/install.h"
#include "support/backend.h"
#include "support/erp_fixture.h"

namespace qk::customers_test {

using testing::Chamada;
using testing::JsonTexto;
using testing::Resposta;

inline constexpr const char kUsuario[] = "ECOMMERCE";
inline constexpr const char kSenha[] = "Clientes#2024";

// Rows of the fixture, in SQLite's own SQL.
//
// Sales areas: 1 São Paulo covers 01000-000..01999-999 (region 1); 2 Campinas
// 13000000..13139999; 3 Zona Sul and 4 Zona Sul Extra overlap on
// 04500000..04599999; three areas are named Santos in any spelling (5 without
// a range, 6 11000-000..11099-999, 7 11100000..11199999) and 8 Litoral covers
// 11000000..11999999, so a Santos CEP is covered twice.
// Cities: two named Santos in SP (12 wins, the lower code), Bom Jesus in PI and
// in RS.
inline constexpr const char kFixtureSql[] = R"sql(
INSERT INTO QKCONSUM (CHAVE, PROXNUMCLI) VALUES (1, 100);
INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES
  ('99', 'USUARIOECOMMERCE', '77'),
  ('99', 'CODCOBINICIALPF', 'CART'),
  ('99', 'CON_CODCOBINICIAL', 'BOL'),
  ('99', 'CON_LIMCREDINICIALPF', '0'),
  ('99', 'CON_LIMCREDINICIAL', '1500'),
  ('99', 'CON_CODPLPAGINICIAL', '1');
INSERT INTO QKATIVI (CODATIV, RAMO) VALUES (7, 'Atacado'), (5, 'Varejo');
INSERT INTO QKPLPAG (CODPLPAG, DESCRICAO, PERTXFIM) VALUES
  (1, 'A vista', 0), (2, '30 dias', 2.5), (3, 'Sem taxa', NULL);
INSERT INTO QKPRACA (CODPRACA, PRACA, CEPINICIAL, CEPFINAL, NUMREGIAO) VALUES
  (1, 'São Paulo', '01000-000', '01999-999', 1),
  (2, 'Campinas', '13000000', '13139999', NULL),
  (3, 'Zona Sul', '04000000', '04999999', NULL),
  (4, 'Zona Sul Extra', '04500000', '04599999', NULL),
  (5, 'Santos', NULL, NULL, NULL),
  (6, 'SANTOS', '11000-000', '11099-999', NULL),
  (7, 'santos', '11100000', '11199999', NULL),
  (8, 'Litoral', '11000000', '11999999', NULL),
  (9, 'Sem faixa', 'ABC', '-', NULL);
INSERT INTO QKCIDADE (CODCIDADE, NOMECIDADE, CODIBGE, UF) VALUES
  (10, 'São Paulo', 3550308, 'SP'), (11, 'Campinas', 3509502, 'SP'),
  (20, 'SANTOS', 9999999, 'SP'), (12, 'Santos', 3548500, 'SP'),
  (13, 'Bom Jesus', 2201903, 'PI'), (14, 'Bom Jesus', 4302501, 'RS');
INSERT INTO QKCLIENT (CODCLI, CODCLIWEB, CLIENTE, FANTASIA, EMAIL, TIPOFJ, CGCENT, CGEENTAUX,
  IEENT, IMENT, RG, ORGAORG, DTNASC, TELENT, TELCELENT, TELCOM, ENDERCOM, NUMEROCOM,
  COMPLEMENTOCOM, BAIRROCOM, CEPCOM, MUNICCOM, ESTCOM, CODMUNICIPIO, CODCIDADE, CODPAIS,
  BLOQUEIO, DTEXCLUSAO, CODPRACA, CODCOB, CODPLPAG, CODATV1, OBSENTREGA1) VALUES
  (100, 5000, 'Maria da Silva', 'Maria', 'maria@exemplo.com', 'F', '123.456.789-09', NULL,
   'ISENTO', NULL, '12.345.678-9', 'SSP', '1980-04-02 00:00:00', '(11) 3333-4444',
   '11 99999-8888', NULL, 'Rua Augusta', '100', 'ap 1', 'Consolação', '01305-000',
   'São Paulo', 'SP', 3550308, 10, 1058, NULL, NULL, 1, 'CART', 2, 7, 'Portaria'),
  (101, NULL, 'João Souza', NULL, NULL, NULL, '98765432100', NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'S',
   NULL, NULL, NULL, NULL, NULL, NULL),
  (102, 6000, 'Empresa X Ltda', 'X', NULL, 'J', '11.222.333/0001-81', NULL, '123456', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, 'N', '2024-01-15 00:00:00', 2, 'BOL', NULL, NULL, NULL),
  (103, NULL, NULL, NULL, NULL, NULL, NULL, '55566677788', NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, 3, NULL, NULL);
)sql";

inline const testing::FixtureErp& Fixture() {
  static const testing::FixtureErp fixture(kUsuario, kSenha, kFixtureSql);
  return fixture;
}

// A folder with a copy of the fixture ERP and the start-up file pointing at
// it; connections made in this process log in as the service would.
class ErpLocal {
 public:
  ErpLocal() {
    static const bool instalado = (embedded_erp::Install(), true);
    (void)instalado;
    char folder[] = "/tmp/qk_customers_XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");
    dir_ = folder;
    std::filesystem::create_directory(dir_ + "/spool");
    std::filesystem::copy_file(Fixture().path(), erp());
    std::ofstream(dir_ + "/" + kArquivoDadosBanco)
        << "[BANCO]\r\nSERVIDOR=" << testing::ServidorFor("sqlite:erp.db", dir_) << "\r\nUSUARIO=" << kUsuario << "\r\nSENHA=" << kSenha
        << "\r\n";
  }
  ~ErpLocal() { std::filesystem::remove_all(dir_); }
  ErpLocal(const ErpLocal&) = delete;
  ErpLocal& operator=(const ErpLocal&) = delete;

  std::string erp() const { return dir_ + "/erp.db"; }
  void Sql(const std::string& sql) const { testing::ExecSql(erp(), sql); }
  // Rows as testing::QueryRows gives them, NULL as "null".
  std::string Linhas(const std::string& sql) const {
    return testing::QueryRows(erp(), sql, "null");
  }

  // A connection logged in as a call of the service would be.
  std::shared_ptr<TConexaoBancoDados> Conectar() const {
    auto conexao = std::make_shared<TConexaoBancoDados>(dir_, nullptr);
    TParametrosIniciais parametros(dir_);
    parametros.Carregar();
    conexao->EfetuarLogin(parametros);
    return conexao;
  }

 private:
  std::string dir_;
};

// The service with a copy of the fixture ERP and a spool folder, called on
// QK_Cliente.
class ClienteService : public testing::ErpService {
 public:
  ClienteService() : ErpService(Fixture(), {.spool = true}) {}

  // Rows as testing::QueryRows gives them, NULL as "null".
  std::string Linhas(const std::string& sql) const { return ErpService::Linhas(sql, "null"); }

  // `campos` are the item fields to report.
  std::vector<Resposta> Chamar(const std::vector<Chamada>& chamadas,
                               const std::string& campos = "codigo_cliente_kelvora") const {
    return ErpService::Chamar("QK_Cliente", chamadas, campos);
  }
  Resposta Chamar(const std::string& operacao, const std::string& argumentos,
                  const std::string& campos = "codigo_cliente_kelvora") const {
    return Chamar(std::vector<Chamada>{{operacao, argumentos}}, campos)[0];
  }
  // Runs a table of cases and checks each answer's code and items.
  void Verificar(const std::vector<testing::Caso>& casos, const std::string& campos) const {
    ErpService::Verificar("QK_Cliente", campos, casos);
  }
};

}  // namespace qk::customers_test
