// The start-up parameters: "Arquivo_Dados_Banco.ini" beside the executable,
// section BANCO (SERVIDOR, USUARIO, SENHA), looked at for every call: a change
// takes effect on the next call (the text is kept while the file is unchanged).
// The optional key BANCO TIMEOUT_SEGUNDOS bounds each database call.
// The optional section SERVICO (SPOOL: folder of the parameter-cache dump) is
// read by the same reader; readers that know only BANCO ignore it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "config/campo_inicializavel.h"
#include "config/file_system.h"

namespace qk {

inline constexpr const char* kArquivoDadosBanco = "Arquivo_Dados_Banco.ini";

class TParametrosIniciais {
 public:
  // `exe_dir`: folder of the running executable (its real path).
  explicit TParametrosIniciais(std::string exe_dir,
                               const config::FileSystem& fs = config::FileSystem::Default());
  TParametrosIniciais(const TParametrosIniciais&) = delete;
  TParametrosIniciais& operator=(const TParametrosIniciais&) = delete;

  // Reads the file. No file: EArquivoInicializacaoNaoExiste (1); a malformed
  // descriptor list: EArquivoInicializacaoForaPadrao (2); any other failure: a
  // plain Exception with the same message. Values are not checked here (the
  // login does that).
  void Carregar();

  const std::string& Servidor() const { return FServidor.Valor; }
  const std::string& Usuario() const { return FUsuario.Valor; }
  const std::string& Senha() const { return FSenha.Valor; }
  // How long one database call may take: [BANCO] TIMEOUT_SEGUNDOS, whole
  // seconds, 0 for no limit, kTimeoutPadraoSegundos when absent or empty. Any other
  // value raises a plain Exception that names the key.
  static constexpr int kTimeoutPadraoSegundos = 60;
  std::chrono::milliseconds TimeoutChamada() const;
  // The dump folder: [SERVICO] SPOOL (relative to the executable's folder
  // unless absolute), or the platform's default when not given (see
  // PastaSpoolDe).
  std::string PastaSpool() const;
  // [SERVICO] SPOOL as read ("" when not given): see PastaSpoolDe.
  const std::string& ValorSpool() const { return FSpool.Valor; }
  const std::string& PastaExecutavel() const { return exe_dir_; }

 private:
  const std::string exe_dir_;
  const std::string arquivo_;  // the start-up file's path
  // The text the values were last read from by this object (an object kept
  // for call after call reads them again only when the file changed).
  std::shared_ptr<const std::string> texto_lido_;
  const config::FileSystem& fs_;
  TCampoInicializavel FServidor;
  TCampoInicializavel FUsuario;
  TCampoInicializavel FSenha;
  TCampoInicializavel FTimeout;
  TCampoInicializavel FSpool;
};

// The dump folder for the SPOOL value `spool`: relative to `exe_dir` unless
// absolute, or DefaultSpoolFolder when empty (spool/ in `exe_dir`, on
// Windows C:\KELVORA\SPOOL\).
std::string PastaSpoolDe(const std::string& exe_dir, const std::string& spool);

}  // namespace qk
