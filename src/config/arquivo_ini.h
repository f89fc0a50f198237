// Reads and writes a descriptor list from and to an INI file.
#pragma once

#include <string>

#include "config/campo_inicializavel.h"
#include "config/file_system.h"
#include "status/exceptions.h"

namespace qk {

// A descriptor list whose tags are not 0 to count-1.
class EListError : public Exception {
 public:
  using Exception::Exception;
  const char* class_name() const noexcept override { return "EListError"; }
};

class TArquivoIni {
 public:
  explicit TArquivoIni(const config::FileSystem& fs = config::FileSystem::Default()) : fs_(fs) {}
  TArquivoIni(const TArquivoIni&) = delete;
  TArquivoIni& operator=(const TArquivoIni&) = delete;

  // Fills Valor of every descriptor from `pArquivo` in `pDiretorio` (an empty
  // or blank folder means the root). A file that does not exist reads as
  // empty values; a file that exists but cannot be read raises Exception; a
  // tag missing from 0..count-1 raises EListError.
  void LerLista(const TListaCampos& pListaIni, const std::string& pArquivo,
                const std::string& pDiretorio) const;
  // The same over a file's text already read.
  static void LerListaDoTexto(const TListaCampos& pListaIni, const std::string& texto);

  // Writes Valor of every descriptor, in tag order, under its key and section
  // of `pArquivo` in `pPasta`, keeping the rest of the file. A file that
  // cannot be written raises EInOutError "Unable to write to <file>".
  void SalvarLista(const TListaCampos& pListaCamposIni, const std::string& pArquivo,
                   const std::string& pPasta) const;

 private:
  const config::FileSystem& fs_;
};

}  // namespace qk
