#include "config/parametros_iniciais.h"

#include <memory>
#include <mutex>

#include "config/arquivo_ini.h"
#include "config/file_cache.h"
#include "status/exceptions.h"

namespace qk {
namespace {

// The values read from the text last parsed, kept with it: while the file is
// unchanged its text is neither read nor parsed again.
struct UltimaLeitura {
  std::mutex mutex;
  std::shared_ptr<const std::string> texto;
  std::string servidor, usuario, senha, spool;
};

UltimaLeitura& Ultima() {
  static UltimaLeitura ultima;
  return ultima;
}

}  // namespace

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
  FSpool.Nome = "SPOOL";
  FSpool.Sessao = "SERVICO";
  FSpool.Tag = 0;
}

void TParametrosIniciais::Carregar() {
  const TListaCampos banco{{FServidor.Tag, &FServidor}, {FUsuario.Tag, &FUsuario},
                           {FSenha.Tag, &FSenha}};
  const TListaCampos servico{{FSpool.Tag, &FSpool}};
  // One stat per call; the text is read again only when the file changed.
  const std::string path = config::JoinPath(exe_dir_, kArquivoDadosBanco);
  const std::optional<config::FileStamp> stamp = fs_.Stamp(path);
  if (!stamp) throw EArquivoInicializacaoNaoExiste();
  try {
    const std::shared_ptr<const std::string> texto =
        config::FileCache::Shared().Read(fs_, path, *stamp);
    UltimaLeitura& ultima = Ultima();
    {
      const std::lock_guard<std::mutex> lock(ultima.mutex);
      if (ultima.texto == texto) {
        FServidor.Valor = ultima.servidor;
        FUsuario.Valor = ultima.usuario;
        FSenha.Valor = ultima.senha;
        FSpool.Valor = ultima.spool;
        return;
      }
    }
    TArquivoIni::LerListaDoTexto(banco, *texto);
    TArquivoIni::LerListaDoTexto(servico, *texto);
    const std::lock_guard<std::mutex> lock(ultima.mutex);
    ultima.texto = texto;
    ultima.servidor = FServidor.Valor;
    ultima.usuario = FUsuario.Valor;
    ultima.senha = FSenha.Valor;
    ultima.spool = FSpool.Valor;
  } catch (const EListError&) {
    throw EArquivoInicializacaoForaPadrao();
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}

std::string TParametrosIniciais::PastaSpool() const {
  const std::string& spool = FSpool.Valor;
  if (spool.empty()) return config::JoinPath(exe_dir_, "spool");
  if (spool.front() == '/') return spool;
  return config::JoinPath(exe_dir_, spool);
}

}  // namespace qk
