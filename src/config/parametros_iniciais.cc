#include "config/parametros_iniciais.h"

#include "config/arquivo_ini.h"
#include "config/file_cache.h"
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
    TArquivoIni::LerListaDoTexto(banco, *texto);
    TArquivoIni::LerListaDoTexto(servico, *texto);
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
