/*
 * Loads the start-up parameters for each call without parsing the same text twice. ReadForCall
 * gives the call's version of the file as a shared text, and that pointer serves as the version
 * test at two levels: this object's texto_lido_ and the process-wide last reading, whose values
 * are copied in without parsing. Parse failures become the three outcomes Carregar documents.
 */
#include "config/parametros_iniciais.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "config/arquivo_ini.h"
#include "config/call_files.h"
#include "config/profile.h"
#include "config/spool_folder.h"
#include "status/exceptions.h"

namespace qk {
namespace {

// The values read from the text last parsed, kept with it: while the file is
// unchanged its text is neither read nor parsed again.
struct UltimaLeitura {
  std::mutex mutex;
  std::shared_ptr<const std::string> texto;
  std::vector<std::string> valores;  // in the order Carregar lists its fields
};

UltimaLeitura& Ultima() {
  static UltimaLeitura ultima;
  return ultima;
}

}  // namespace

// SPOOL's tag starts again at 0 because BANCO and SERVICO are read as two separate lists, and each
// must run from 0 to its count minus one.
TParametrosIniciais::TParametrosIniciais(std::string exe_dir, const config::FileSystem& fs)
    : exe_dir_(std::move(exe_dir)),
      arquivo_(config::JoinPath(exe_dir_, kArquivoDadosBanco)),
      fs_(fs) {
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
  // One stat per call (shared with the call's other readers of the file); the
  // text is read again only when the file changed.
  try {
    const config::FileVersion versao = config::ReadForCall(fs_, arquivo_);
    if (!versao.stamp) throw EArquivoInicializacaoNaoExiste();
    const std::shared_ptr<const std::string>& texto = versao.text;
    // The same pointer means the same kept version. An unsettled file is read into a new string
    // each time, so it is parsed again.
    if (texto_lido_ && texto_lido_ == texto) return;
    // Cleared first so that a parse that fails halfway, after some values have changed, is never
    // taken for the text already read.
    texto_lido_.reset();
    TCampoInicializavel* const campos[] = {&FServidor, &FUsuario, &FSenha, &FTimeout, &FSpool};
    UltimaLeitura& ultima = Ultima();
    {
      const std::lock_guard<std::mutex> lock(ultima.mutex);
      // valores stays empty until a parse has finished, so the first call always parses.
      if (ultima.texto == texto && ultima.valores.size() == std::size(campos)) {
        for (size_t i = 0; i < std::size(campos); ++i) campos[i]->Valor = ultima.valores[i];
        texto_lido_ = texto;
        return;
      }
    }
    const TListaCampos banco{{FServidor.Tag, &FServidor},
                             {FUsuario.Tag, &FUsuario},
                             {FSenha.Tag, &FSenha},
                             {FTimeout.Tag, &FTimeout}};
    const TListaCampos servico{{FSpool.Tag, &FSpool}};
    // A cut folder would be another folder.
    if (config::ProfileValueTooLong(*texto, FSpool.Sessao, FSpool.Nome))
      throw Exception("Valor longo demais em [SERVICO] SPOOL: mais de " +
                      std::to_string(config::kProfileValueMax) + " caracteres.");
    TArquivoIni::LerListaDoTexto(banco, *texto);
    TArquivoIni::LerListaDoTexto(servico, *texto);
    const std::lock_guard<std::mutex> lock(ultima.mutex);
    ultima.texto = texto;
    ultima.valores.clear();
    for (const TCampoInicializavel* campo : campos) ultima.valores.push_back(campo->Valor);
    texto_lido_ = texto;
  } catch (const EArquivoInicializacaoNaoExiste&) {
    throw;
  } catch (const EListError&) {
    throw EArquivoInicializacaoForaPadrao();
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}

// Example: "30" gives 30 s, "" gives 60 s and "0" means no limit. "30s", "+5", "-5" and "86401"
// all throw: from_chars stops early on the first and rejects the sign on the second.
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

std::string TParametrosIniciais::PastaSpool() const { return PastaSpoolDe(exe_dir_, FSpool.Valor); }

// Under "/opt/qk", "dump" gives "/opt/qk/dump" and "/var/spool/qk" is kept as written; a path with
// a root directory but no drive is also kept.
std::string PastaSpoolDe(const std::string& exe_dir, const std::string& spool) {
  if (spool.empty()) return config::DefaultSpoolFolder(exe_dir);
  const std::filesystem::path path(spool);
  if (path.has_root_directory() || path.is_absolute()) return spool;
  return config::JoinPath(exe_dir, spool);
}

}  // namespace qk
