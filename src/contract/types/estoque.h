// Stock per branch and product, and its result class.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/resultado.h"
#include "contract/wire.h"

namespace qk {

// The stock searches fill the first three fields; the count operation answers
// one item holding totalEstoque alone.
struct TEstoque {
  std::string codigo_filial;
  int32_t codigo_produto = 0;
  double quantidade_disponivel = 0;
  int32_t totalEstoque = 0;
};

// Publishes its status record as "Requisicao", unlike every other result.
struct TResultadoEstoque : TResultadoLista<TEstoque> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TEstoque)
QK_DECLARE_WIRE_CLASS(TResultadoEstoque)

}  // namespace qk
