// End-to-end fixtures on the embedded ERP: a fixture database built once per
// test process from a suite's own rows, and the service in a folder of its
// own with a copy of it, called in batches through PHP's SoapClient
// (tests/clients/calls.php).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/service.h"

namespace qk::testing {

// Runs SQLite's SQL on the database file at `path`.
void ExecSql(const std::string& path, const std::string& sql);

// The rows of a query in SQLite's SQL: each row's columns joined by "|"
// (NULL as `nulo`), rows joined by "; ".
std::string QueryRows(const std::string& path, const std::string& sql, const std::string& nulo);

// A suite's fixture ERP: the schema, the login `usuario`/`senha` and the
// suite's rows (`sql`, SQLite's SQL). Built in a temporary folder on the first
// call of path(), removed with the object; meant to live in a function-local
// static, so one per process.
class FixtureErp {
 public:
  FixtureErp(std::string usuario, std::string senha, std::string sql);
  ~FixtureErp();
  FixtureErp(const FixtureErp&) = delete;
  FixtureErp& operator=(const FixtureErp&) = delete;

  const std::string& usuario() const { return usuario_; }
  const std::string& senha() const { return senha_; }
  // The database file, built on first use.
  const std::string& path() const;

 private:
  const std::string usuario_;
  const std::string senha_;
  const std::string sql_;
  mutable std::string folder_;
  mutable std::string path_;
};

// A call as a table gives it: operation and its arguments as a JSON array.
struct Chamada {
  std::string operacao;
  std::string argumentos;
};

struct Resposta {
  std::string codigo;  // "FAULT" for a SOAP fault
  std::string mensagem;
  std::string itens;  // the items' fields as calls.php prints them
};

// One case of a table: a call and what it answers (the status code and the
// items' fields).
struct Caso {
  std::string operacao;
  std::string argumentos;
  int codigo;
  std::string itens;
};

// `s` as a JSON string.
std::string JsonTexto(const std::string& s);

struct ErpServiceOptions {
  bool spool = false;  // create the service's spool folder
};

// The service over HTTP (StartHttpService) in a ServiceDir holding a copy of
// the fixture ERP as "erp.db" and the start-up file pointing at it with the
// fixture's login.
class ErpService {
 public:
  explicit ErpService(const FixtureErp& fixture, ErpServiceOptions options = {});
  ~ErpService();
  ErpService(const ErpService&) = delete;
  ErpService& operator=(const ErpService&) = delete;

  std::string erp() const { return dir_.path() + "/erp.db"; }
  const ServiceDir& dir() const { return dir_; }
  // Changes this copy of the ERP (SQLite's SQL).
  void Sql(const std::string& sql) const { ExecSql(erp(), sql); }
  // QueryRows on this copy of the ERP.
  std::string Linhas(const std::string& sql, const std::string& nulo) const {
    return QueryRows(erp(), sql, nulo);
  }

  // Runs the calls in order on `port_type` through one PHP SoapClient;
  // `campos` are the item fields to report, `opcoes` more options of
  // calls.php.
  std::vector<Resposta> Chamar(const std::string& port_type, const std::vector<Chamada>& chamadas,
                               const std::string& campos,
                               const std::vector<std::string>& opcoes = {}) const;

  // Runs a table of cases and checks each answer's code and items.
  void Verificar(const std::string& port_type, const std::string& campos,
                 const std::vector<Caso>& casos, const std::vector<std::string>& opcoes = {}) const;

 private:
  ServiceDir dir_;
  std::unique_ptr<HttpService> server_;
};

}  // namespace qk::testing
