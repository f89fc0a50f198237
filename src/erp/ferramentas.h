// The ERP tool object of a connection: reads ERP parameters (per branch) on a
// second session, keeps what it read for the rest of the call, and dumps its
// cache tables as text files when the connection closes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/file_system.h"
#include "db/session_pool.h"
#include "erp/tabela_memoria.h"

namespace qk {

// What the tool knows of the main session, to open its own second session.
struct TDadosConexao {
  std::string UserName;
  std::string Schema;
  std::string Password;
  std::string Server;
};

inline constexpr const char* kFilialTodas = "99";

class TQKFerramentas {
 public:
  // Opens a connected session with the given credentials (a fresh login, or
  // one from serve's pool).
  using AbrirSessao = std::function<db::SessionLease(const TDadosConexao&)>;

  // `pvSessaoAtual`: the connection's main session (not owned).
  TQKFerramentas(db::Session& pvSessaoAtual, TDadosConexao dados, AbrirSessao abrir,
                 const config::FileSystem& fs = config::FileSystem::Default());
  TQKFerramentas(const TQKFerramentas&) = delete;
  TQKFerramentas& operator=(const TQKFerramentas&) = delete;
  // Frees the cache tables and closes the second session.
  ~TQKFerramentas();

  // A parameter's value for a branch ("99": valid for every branch), read from
  // the database at most once per tool object. NULL reads as 0 / "".
  double ObterParametroDouble(const std::string& psParametro,
                              const std::string& psFilial = kFilialTodas);
  std::string ObterParametroString(const std::string& psParametro,
                                   const std::string& psFilial = kFilialTodas);

  // Opened on first use: auto-commit off, then the session statements (date
  // format, numeric characters, module name of this program and version).
  // Failures are raised as plain exceptions with the database's message.
  db::Session& GetSegundaSessao();

  // Writes each non-empty cache table to `psDiretorio` + "Permissao530.csv",
  // + "Permissao131.csv", + "Parametros132.csv" (appended as they are).
  // Raises EInOutError when a file cannot be written.
  void SalvarClientDataSet(const std::string& psDiretorio) const;

  // True when a dump would write at least one file.
  bool PossuiDadosEmCache() const;

  db::Session& Sessao() const { return sessao_; }
  const TDadosConexao& DadosConexao() const { return dados_; }
  const erp::TabelaMemoria& cdsParametro132() const { return parametro132_; }

  int32_t CodRotina = 0;
  int32_t CodMatricula = 0;

 private:
  erp::Campo Obter(const std::string& parametro, const std::string& filial, int tipo,
                   const char* campo);
  db::Value SQLConsulta(const std::string& psCampo, const std::string& psTabela,
                        const std::string& parametro, const std::string& filial);

  db::Session& sessao_;
  const TDadosConexao dados_;
  const AbrirSessao abrir_;
  const config::FileSystem& fs_;
  db::SessionLease segunda_sessao_;
  erp::TabelaMemoria permissao530_;
  erp::TabelaMemoria permissao131_;
  erp::TabelaMemoria parametro132_;
};

}  // namespace qk
