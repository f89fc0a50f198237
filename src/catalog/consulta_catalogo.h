// The catalogue query pattern, shared by every catalogue query:
//  1. take a query from the result's connection, handed back on every path;
//  2. close it and clear its SQL;
//  3. the statement's fixed leading lines, then for each filter that is set
//     (an integer other than 0, a text other than empty; negative numbers
//     filter like any other) its condition line with its bind, then the
//     ordering lines;
//  4. open; no row raises ERequisicaoSemDados;
//  5. one data item per row, appended to Dados in the order the database
//     returns them (items appended before a failure stay), or written
//     straight into the answer's text (see below).
//
//   catalog::Consultar(r,
//       [&](catalog::Instrucao& sql) {
//         sql.Linha("SELECT ...").Linha("WHERE 1=1")
//            .FiltroInteiro("AND T.COD = :COD", "COD", pCod)
//            .FiltroTexto("AND UPPER( T.DESCRICAO ) LIKE UPPER( :DESCRICAO )", "DESCRICAO",
//                         pDescricao, catalog::Comparacao::kContem);
//       },
//       [](const catalog::Linha& row, TItem& item) { item.cod = row.Inteiro("COD"); });
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "contract/response_writer.h"
#include "db/connection.h"
#include "db/query.h"
#include "status/exceptions.h"

namespace qk::catalog {

enum class Comparacao {
  kContem,  // LIKE: the text is bound as "%" + text + "%" (its own % and _ act as wildcards)
  kIgual,   // =: the bare text is bound
};

// Builds a statement line by line into its query.
class Instrucao {
 public:
  explicit Instrucao(db::Query& query) : query_(query) {}

  Instrucao& Linha(std::string_view linha) {
    query_.Add(linha);
    return *this;
  }
  // Only when `valor` is not 0.
  Instrucao& FiltroInteiro(std::string_view linha, std::string_view parametro, int64_t valor) {
    if (valor != 0) {
      query_.Add(linha);
      query_.SetInteger(parametro, valor);
    }
    return *this;
  }
  // Only when `valor` is not empty.
  Instrucao& FiltroTexto(std::string_view linha, std::string_view parametro,
                         const std::string& valor, Comparacao comparacao) {
    if (!valor.empty()) {
      query_.Add(linha);
      query_.SetString(parametro, comparacao == Comparacao::kContem ? "%" + valor + "%" : valor);
    }
    return *this;
  }
  // A condition line whose filter is decided by the caller; `bind` sets its
  // parameters.
  template <class Bind>
  Instrucao& Filtro(bool informado, std::string_view linha, Bind&& bind) {
    if (informado) {
      query_.Add(linha);
      bind(query_);
    }
    return *this;
  }

 private:
  db::Query& query_;
};

// The current row, read by column name; a NULL column reads as 0 or "".
class Linha {
 public:
  explicit Linha(const db::Query& query) : query_(query) {}
  int32_t Inteiro(std::string_view coluna) const {
    return static_cast<int32_t>(query_.AsInteger(coluna));
  }
  double Numero(std::string_view coluna) const { return query_.AsFloat(coluna); }
  std::string Texto(std::string_view coluna) const { return query_.AsString(coluna); }
  bool Nulo(std::string_view coluna) const { return query_.IsNull(coluna); }
  const db::Query& Query() const { return query_; }

 private:
  const db::Query& query_;
};

// `r`: a list result (TResultadoLista). When the answer is going to be
// written (its ItensEscritos enabled), each row is written into the answer's
// text as it is read, and neither the rows nor the items are held.
template <class Resultado, class Montar, class Ler>
void Consultar(Resultado& r, Montar&& montar, Ler&& ler) {
  using Item = typename decltype(r.Dados)::value_type;
  ScopedQuery query(*r.conexao());
  query->Close();
  query->Clear();
  Instrucao instrucao(*query);
  montar(instrucao);
  const Linha linha(*query);
  WrittenItems& escritos = r.ItensEscritos();
  if (!escritos.enabled) {
    query->Open();
    if (query->IsEmpty()) throw ERequisicaoSemDados();
    // One allocation for the whole answer (pages run to tens of thousands of
    // items).
    r.Dados.reserve(r.Dados.size() + static_cast<size_t>(query->RecordCount()));
    for (query->First(); !query->Eof(); query->Next()) {
      Item item;
      ler(linha, item);
      r.Dados.push_back(std::move(item));
    }
    return;
  }
  const WireClass& cls = wire_of<Item>();
  const size_t tamanho_antes = escritos.text.size();
  const size_t itens_antes = escritos.count;
  size_t linhas = 0;
  bool no_item = false;
  // One item's text; its room is kept for the thread's next calls.
  thread_local std::string texto;
  try {
    query->ForEachRow([&] {
      ++linhas;
      Item item;
      no_item = true;
      ler(linha, item);
      no_item = false;
      texto.clear();
      write_item(cls, &item, texto);
      escritos.text.Append(texto);
      ++escritos.count;
    });
  } catch (...) {
    // A database failure while the rows come answers as when they were all
    // read before the first item: without this query's items. A failure in
    // reading one item keeps the items before it.
    if (!no_item) {
      escritos.text.Truncate(tamanho_antes);
      escritos.count = itens_antes;
    }
    throw;
  }
  if (linhas == 0) throw ERequisicaoSemDados();
}

}  // namespace qk::catalog
