// Test fixture: a folder standing for the executable's folder, holding an
// embedded ERP database and the start-up file that points at it.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "config/parametros_iniciais.h"
#include "config/test_folder.h"
#include "db/session_pool.h"
#include "db/sqlite/server_extensions.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/install.h"

namespace qk::testing {

inline constexpr const char* kUsuario = "ECOMMERCE";
inline constexpr const char* kSenha = "s3nh@ boa";

// The credentials ErpFolder writes into its start-up file.
inline db::Credentials ErpCredentials() { return {"sqlite:erp.db", kUsuario, kSenha}; }

class ErpFolder {
 public:
  // The embedded ERP's server side is installed for the fixture's lifetime
  // only (it is process-wide; other suites run plain SQLite files).
  ErpFolder() : saved_(db::sqlite::GetServerExtensions()) {
    embedded_erp::Install();
    sqlite3* db = nullptr;
    if (sqlite3_open(Database().c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
    embedded_erp::CreateSchema(db);
    embedded_erp::AddUser(db, kUsuario, kSenha);
    sqlite3_close(db);
    Exec("INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES ('99', 'USUARIOECOMMERCE', '12')");
    WriteIni("sqlite:erp.db", kUsuario, kSenha);
  }

  ~ErpFolder() { db::sqlite::SetServerExtensions(saved_); }
  ErpFolder(const ErpFolder&) = delete;
  ErpFolder& operator=(const ErpFolder&) = delete;

  const std::string& dir() const { return folder_.path(); }
  std::string Database() const { return folder_ / "erp.db"; }
  const config::TestFolder& folder() const { return folder_; }

  void WriteIni(const std::string& servidor, const std::string& usuario,
                const std::string& senha, const std::string& extra = "") const {
    folder_.Write(kArquivoDadosBanco, "[BANCO]\r\nSERVIDOR=" + servidor + "\r\nUSUARIO=" +
                                          usuario + "\r\nSENHA=" + senha + "\r\n" + extra);
  }

  // Runs SQL directly on the database file, outside the service.
  void Exec(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open(Database().c_str(), &db);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error(message + " in " + sql);
  }

 private:
  const db::sqlite::ServerExtensions saved_;
  config::TestFolder folder_;
};

}  // namespace qk::testing
