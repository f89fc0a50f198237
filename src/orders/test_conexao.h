// Test helper: an embedded ERP file with the schema and one database user,
// and a connection over it that hands out queries like the call's connection
// (no start-up file, no tool object).
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "config/test_folder.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/sqlite/server_extensions.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/install.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::orders::testing {

class ErpDeTeste {
 public:
  // The embedded ERP's server side is process-wide: installed for the
  // fixture's lifetime only, as other suites run plain SQLite files.
  ErpDeTeste() : saved_(db::sqlite::GetServerExtensions()) {
    embedded_erp::Install();
    dir_ = config::NewTestFolder("qk_orders_");
    sqlite3* raw = nullptr;
    sqlite3_open((dir_ + "/erp.db").c_str(), &raw);
    db_ = std::make_unique<embedded_erp::Connection>(raw);
    embedded_erp::CreateSchema(raw);
    embedded_erp::AddUser(raw, "ECOMMERCE", "senha");
  }
  ~ErpDeTeste() {
    db_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    db::sqlite::SetServerExtensions(saved_);
  }
  ErpDeTeste(const ErpDeTeste&) = delete;
  ErpDeTeste& operator=(const ErpDeTeste&) = delete;

  // SQLite's own SQL, straight to the file.
  void Sql(const std::string& sql) const { embedded_erp::Exec(db_->get(), sql.c_str()); }
  sqlite3* db() const { return db_->get(); }

  std::unique_ptr<db::Session> Conectar() const {
    auto s = db::CreateSession("sqlite:erp.db", dir_);
    s->Connect("ECOMMERCE", "senha", "sqlite:erp.db");
    return s;
  }

 private:
  db::sqlite::ServerExtensions saved_;
  std::string dir_;
  std::unique_ptr<embedded_erp::Connection> db_;
};

class ConexaoDeTeste final : public IConfigurarConexoes {
 public:
  explicit ConexaoDeTeste(std::unique_ptr<db::Session> sessao) : sessao_(std::move(sessao)) {}
  std::unique_ptr<db::Query> CriarQuery() override { return sessao_->CreateQuery(); }
  TQKFerramentas& GetFerramenta() override { throw std::logic_error("no tool in unit tests"); }
  void ConfiguraQuery(db::Query& q) override {
    q.Close();
    q.Clear();
  }
  void LiberarQuery(std::unique_ptr<db::Query> q) override {
    if (q) q->Close();
  }
  db::Session& sessao() { return *sessao_; }

 private:
  std::unique_ptr<db::Session> sessao_;
};

}  // namespace qk::orders::testing
