/*
 * Implements row insertion at the current position, first-match search and the semicolon text
 * dump.
 */
#include "erp/tabela_memoria.h"

#include <stdexcept>

namespace qk::erp {

void TabelaMemoria::Inserir(Linha linha) {
  if (linha.size() != colunas_.size()) throw std::logic_error("row does not match the columns");
  // Inserting at index atual_ shifts the old current row down, so the new row becomes current
  // without atual_ changing; on an empty table it goes first.
  linhas_.insert(linhas_.begin() + static_cast<std::ptrdiff_t>(atual_), std::move(linha));
}

bool TabelaMemoria::Localizar(const std::function<bool(const Linha&)>& criterio) {
  for (size_t i = 0; i < linhas_.size(); ++i) {
    if (criterio(linhas_[i])) {
      atual_ = i;
      return true;
    }
  }
  return false;
}

std::string TabelaMemoria::Texto() const {
  auto append_line = [](std::string& out, const auto& fields, auto text_of) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out += ';';
      out += text_of(fields[i]);
    }
    out += "\r\n";
  };
  std::string out;
  append_line(out, colunas_, [](const std::string& s) { return s; });
  for (size_t r = 0; r < linhas_.size(); ++r)
    append_line(out, linhas_[r], [](const Campo& c) { return c.value_or(""); });
  return out;
}

}  // namespace qk::erp
