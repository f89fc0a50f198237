#include "config/parametros_iniciais.h"

#include <charconv>

#include "config/arquivo_ini.h"
#include "status/exceptions.h"

namespace qk {

TParametrosIniciais::TParametrosIniciais(std::string exe_dir, const config::FileSystem& fs)
    : exe_dir_(std::move(exe_dir)), fs_(fs) {
  FServidor.Nome = "SERVIDOR";
  FServidor.Sessao = "BANCO";
  FServidor.Tag = 0;
  FUsuario.Nome = "USUARIO";
  FUsuario.Sessao = "BANCO";
  FUsuario.Tag = 1;
  FSenha.Nome = "SENHA";
  FSenha.Sessao = "BANCO";
  FSenha.Tag = 2;
  FTimeout.Nome = "TIMEOUT_SEGUNDOS";
  FTimeout.Sessao = "BANCO";
  FTimeout.Tag = 3;
  FSpool.Nome = "SPOOL";
  FSpool.Sessao = "SERVICO";
  FSpool.Tag = 0;
}

void TParametrosIniciais::Carregar() {
  const TArquivoIni arquivo(fs_);
  const TListaCampos banco{{FServidor.Tag, &FServidor},
                           {FUsuario.Tag, &FUsuario},
                           {FSenha.Tag, &FSenha},
                           {FTimeout.Tag, &FTimeout}};
  const TListaCampos servico{{FSpool.Tag, &FSpool}};
  if (!fs_.FileExists(config::JoinPath(exe_dir_, kArquivoDadosBanco)))
    throw EArquivoInicializacaoNaoExiste();
  try {
    arquivo.LerLista(banco, kArquivoDadosBanco, exe_dir_);
    arquivo.LerLista(servico, kArquivoDadosBanco, exe_dir_);
  } catch (const EListError&) {
    throw EArquivoInicializacaoForaPadrao();
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}

std::chrono::milliseconds TParametrosIniciais::TimeoutChamada() const {
  constexpr int kMaximoSegundos = 86400;
  const std::string& v = FTimeout.Valor;
  if (v.empty()) return std::chrono::seconds(kTimeoutPadraoSegundos);
  int segundos = -1;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), segundos);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || segundos < 0 ||
      segundos > kMaximoSegundos) {
    throw Exception("Valor inválido em [BANCO] TIMEOUT_SEGUNDOS: \"" + v +
                    "\" (esperado um número inteiro de segundos de 0 a " +
                    std::to_string(kMaximoSegundos) + "; 0 para sem limite).");
  }
  return std::chrono::seconds(segundos);
}

std::string TParametrosIniciais::PastaSpool() const {
  const std::string& spool = FSpool.Valor;
  if (spool.empty()) return config::JoinPath(exe_dir_, "spool");
  if (spool.front() == '/') return spool;
  return config::JoinPath(exe_dir_, spool);
}

}  // namespace qk
