// The one database connection of a call.
//
// Result classes, business objects and data access objects hold the
// connection only through IConfigurarConexoes, as a shared_ptr: the
// connection dies with its last holder, and its destruction writes the ERP
// tool's cache dump (when the tool was used) and closes its sessions.
//
// Query protocol: take a query from CriarQuery, fill and run it, and hand it
// back to LiberarQuery on every path (ScopedQuery does the handing back).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "config/file_system.h"
#include "db/query.h"
#include "db/session_pool.h"

namespace qk {

class TQKFerramentas;
class TParametrosIniciais;

class IConfigurarConexoes {
 public:
  virtual ~IConfigurarConexoes() = default;

  // A new query on the connection's session; it belongs to the caller until
  // handed to LiberarQuery.
  virtual std::unique_ptr<db::Query> CriarQuery() = 0;
  // The connection's ERP tool object, created on first use (which checks that
  // the ERP parameter USUARIOECOMMERCE exists: EParametroUsuarioECommerceNaoCriada).
  virtual TQKFerramentas& GetFerramenta() = 0;
  // Readies a query created elsewhere: closed, SQL cleared.
  virtual void ConfiguraQuery(db::Query& pQuery) = 0;
  // Closes a query from CriarQuery and frees it, or hands it back to its
  // session for a later CriarQuery (see db::Session::Recycle).
  virtual void LiberarQuery(std::unique_ptr<db::Query> pQuery) = 0;
  // A transaction on the main session (otherwise each statement commits on
  // its own); opening one that is open already does nothing. A connection
  // without transactions (a test double) raises a plain Exception.
  virtual void AbrirTransacao() { SemTransacoes(); }
  virtual void CommitTransacao() { SemTransacoes(); }
  virtual void RollbackTransacao() { SemTransacoes(); }

 protected:
  IConfigurarConexoes() = default;
  IConfigurarConexoes(const IConfigurarConexoes&) = delete;
  IConfigurarConexoes& operator=(const IConfigurarConexoes&) = delete;

 private:
  [[noreturn]] static void SemTransacoes();
};

// A query from CriarQuery that goes back to LiberarQuery when the scope ends.
class ScopedQuery {
 public:
  explicit ScopedQuery(IConfigurarConexoes& conexao)
      : conexao_(conexao), query_(conexao.CriarQuery()) {}
  ~ScopedQuery() {
    try {
      conexao_.LiberarQuery(std::move(query_));
    } catch (...) {
    }
  }
  ScopedQuery(const ScopedQuery&) = delete;
  ScopedQuery& operator=(const ScopedQuery&) = delete;

  db::Query* operator->() const { return query_.get(); }
  db::Query& operator*() const { return *query_; }

 private:
  IConfigurarConexoes& conexao_;
  std::unique_ptr<db::Query> query_;
};

class TConexaoBancoDados final : public IConfigurarConexoes {
 public:
  static constexpr int32_t kCodRotina = 3817;

  // `exe_dir`: the executable's folder (base of relative sqlite: paths).
  // `pool`: serve's session pool, or null for a login of this call's own.
  TConexaoBancoDados(const std::string& exe_dir, std::shared_ptr<db::SessionPool> pool,
                     const config::FileSystem& fs = config::FileSystem::Default());
  // Writes the tool's cache dump when the tool was used (a failure goes to
  // standard error and changes nothing else), releases the tool and its
  // second session, then the main session.
  ~TConexaoBancoDados() override;

  // Logs in with the loaded start-up parameters. Empty server, user or
  // password: codes 3, 4, 5 (first empty one in that order); invalid
  // credentials: code 6; any other failure: a plain Exception
  // "Login incorreto no banco de dados! Erro:" CR LF + the database's message.
  void EfetuarLogin(const TParametrosIniciais& vParametrosIniciais);

  bool Conectado() const;
  const std::string& Servidor() const { return FServidor; }
  const std::string& Usuario() const { return FUsuario; }
  const std::string& Senha() const { return FSenha; }
  int32_t CodRotina() const { return FCodRotina; }
  // Folder the cache dump is written to (from the start-up parameters).
  std::string PastaSpool() const;

  std::unique_ptr<db::Query> CriarQuery() override;
  TQKFerramentas& GetFerramenta() override;
  void ConfiguraQuery(db::Query& pQuery) override;
  void LiberarQuery(std::unique_ptr<db::Query> pQuery) override;

  void AbrirTransacao() override;
  void CommitTransacao() override;
  void RollbackTransacao() override;

 private:
  db::Session& SessaoConectada() const;
  void GravarDump() noexcept;

  std::unique_ptr<TQKFerramentas> FFerramenta;
  std::string FSenha;
  std::string FUsuario;
  std::string FServidor;
  const int32_t FCodRotina = kCodRotina;
  db::SessionLease FdbLoginCliente;

  // Shared with the thread's other connections for the same folder (the same
  // call after call) instead of copied for each.
  const std::shared_ptr<const std::string> exe_dir_;
  const std::shared_ptr<db::SessionPool> pool_;
  const config::FileSystem& fs_;
  std::string spool_;  // [SERVICO] SPOOL as read at the login
  std::chrono::milliseconds call_timeout_{0};
};

// The first step of GetFerramenta: the ERP parameter USUARIOECOMMERCE must
// exist for some branch, else EParametroUsuarioECommerceNaoCriada.
void ExigirParametroUsuarioECommerce(IConfigurarConexoes& conexao);

// True for a login failure caused by invalid credentials: Oracle's ORA-01017,
// or the texts "invalid username/password" / "invalid credential" in any
// letter case (releases differ in wording and case).
bool CredenciaisInvalidas(const std::exception& e);

}  // namespace qk
