/*
 * Reads and writes the INI values of a descriptor list keyed by tag. Both directions walk tags 0
 * to count-1 and go through the injected FileSystem. The config profile helpers parse and rewrite
 * the INI text.
 */
#include "config/arquivo_ini.h"

#include "config/profile.h"

namespace qk {
namespace {

TCampoInicializavel& ByTag(const TListaCampos& lista, int32_t tag) {
  const auto it = lista.find(tag);
  // A tag that is absent, or mapped to null, aborts the whole operation. In SalvarLista this
  // happens before anything is written; in LerLista, the earlier tags' values are already set.
  if (it == lista.end() || it->second == nullptr) throw EListError("Item not found");
  return *it->second;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

void TArquivoIni::LerLista(const TListaCampos& pListaIni, const std::string& pArquivo,
                           const std::string& pDiretorio) const {
  const std::string path = config::JoinPath(Blank(pDiretorio) ? "/" : pDiretorio, pArquivo);
  LerListaDoTexto(pListaIni, fs_.FileExists(path) ? fs_.ReadFile(path) : std::string());
}

void TArquivoIni::LerListaDoTexto(const TListaCampos& pListaIni, const std::string& texto) {
  const int32_t count = static_cast<int32_t>(pListaIni.size());
  for (int32_t i = 0; i < count; ++i) {
    TCampoInicializavel& campo = ByTag(pListaIni, i);
    campo.Valor = config::ReadProfileString(texto, campo.Sessao, campo.Nome, "");
  }
}

void TArquivoIni::SalvarLista(const TListaCampos& pListaCamposIni, const std::string& pArquivo,
                              const std::string& pPasta) const {
  // Unlike LerLista, a blank pPasta is not replaced by the root.
  const std::string path = config::JoinPath(pPasta, pArquivo);
  std::string text = fs_.FileExists(path) ? fs_.ReadFile(path) : std::string();
  const int32_t count = static_cast<int32_t>(pListaCamposIni.size());
  for (int32_t i = 0; i < count; ++i) {
    const TCampoInicializavel& campo = ByTag(pListaCamposIni, i);
    text = config::WriteProfileString(text, campo.Sessao, campo.Nome, campo.Valor);
  }
  try {
    fs_.WriteFile(path, text);
  } catch (const Exception&) {
    throw config::EInOutError("Unable to write to " + path);
  }
}

}  // namespace qk
