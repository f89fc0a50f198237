// Sale prices per region, branch and customer, and their result class.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/resultado.h"
#include "contract/wire.h"

namespace qk {

struct TPreco {
  int32_t codigo_produto = 0;
  double preco_venda = 0;
  // A region number, published as a double.
  double numero_regiao = 0;
  std::string codigo_filial;
};

struct TResultadoPreco : TResultadoLista<TPreco> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TPreco)
QK_DECLARE_WIRE_CLASS(TResultadoPreco)

}  // namespace qk
