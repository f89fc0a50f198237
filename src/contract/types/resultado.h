// The shape shared by every result class: the call's connection, the status
// record and the data.
//
// A result class is built over the call's connection and keeps it for its
// whole life (the connection closes when the last result or business object
// lets it go). The status record starts as Codigo 0, Mensagem "OK"; the data
// starts empty (no items, or no object) and is filled by the query.
//
// Each result class is a one-line subclass with its own wire definition, which
// publishes the status record (as "StatusRetorno", or "Requisicao" for the
// stock result) and then "Dados".
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "contract/chunked_text.h"
#include "contract/operation.h"
#include "status/requisicao.h"

namespace qk {

template <class Data>
class TResultado {
 public:
  explicit TResultado(ConnectionRef pConexaoBancoDados)
      : FConexaoBancoDados(std::move(pConexaoBancoDados)) {}
  TResultado(const TResultado&) = delete;
  TResultado& operator=(const TResultado&) = delete;

  TRequisicao& status() { return FStatusRetorno; }
  const TRequisicao& status() const { return FStatusRetorno; }
  const ConnectionRef& conexao() const { return FConexaoBancoDados; }

  // Items of a list answer already written as the query read them (when the
  // answer is going to be written): they come before those of Dados.
  WrittenItems& ItensEscritos() const { return FItensEscritos; }

  ConnectionRef FConexaoBancoDados;
  TRequisicao FStatusRetorno;
  // std::vector<Item> for a list answer, std::optional<Item> for one object.
  Data Dados{};

 private:
  mutable WrittenItems FItensEscritos;
};

template <class Item>
using TResultadoLista = TResultado<std::vector<Item>>;
template <class Item>
using TResultadoItem = TResultado<std::optional<Item>>;

}  // namespace qk
