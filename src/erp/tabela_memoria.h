// An in-memory table of the ERP tool: named text columns, rows in insertion
// order around a current row, and its text dump.
//
// Order: there is no sort order. A new row is inserted before the current row
// and becomes the current row; a successful search makes the found row
// current. The dump holds every row, first to last: starting it at the current
// row would leave out every parameter read before the last search.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qk::erp {

using Campo = std::optional<std::string>;  // nullopt is NULL
using Linha = std::vector<Campo>;

class TabelaMemoria {
 public:
  explicit TabelaMemoria(std::vector<std::string> colunas) : colunas_(std::move(colunas)) {}

  const std::vector<std::string>& Colunas() const { return colunas_; }
  size_t Contagem() const { return linhas_.size(); }
  bool Vazia() const { return linhas_.empty(); }
  size_t Atual() const { return atual_; }
  const Linha& Linhas(size_t i) const { return linhas_.at(i); }
  const Linha& LinhaAtual() const { return linhas_.at(atual_); }

  // `linha` has one field per column.
  void Inserir(Linha linha);
  // Searches from the first row; a found row becomes current.
  bool Localizar(const std::function<bool(const Linha&)>& criterio);

  // The header line of column names, then every row in table order; ";"
  // between fields, no quoting, NULL as nothing, CR LF after each line.
  std::string Texto() const;

 private:
  std::vector<std::string> colunas_;
  std::vector<Linha> linhas_;
  size_t atual_ = 0;
};

}  // namespace qk::erp
