// Branches that sell on line, and their result class.
#pragma once

#include <string>

#include "contract/types/resultado.h"
#include "contract/wire.h"

namespace qk {

struct TFilial {
  std::string codigo;
  std::string razao_social;
  std::string fantasia;
  std::string cgc;
  std::string endereco;
  std::string cidade;
  std::string uf;
  std::string cep;
};

struct TResultadoFilial : TResultadoLista<TFilial> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TFilial)
QK_DECLARE_WIRE_CLASS(TResultadoFilial)

}  // namespace qk
