// The posting code of a dispatched order, and its result class.
#pragma once

#include <string>

#include "contract/types/resultado.h"
#include "contract/wire.h"

namespace qk {

struct TRetornoPostagem {
  double numero_pedido_kelvora = 0;
  double numero_pedido_cliente = 0;  // the web order number
  std::string codigo_postagem;
};

// Dados holds no object until the query finds the posting.
struct TResultadoRetornoPostagem : TResultadoItem<TRetornoPostagem> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TRetornoPostagem)
QK_DECLARE_WIRE_CLASS(TResultadoRetornoPostagem)

}  // namespace qk
