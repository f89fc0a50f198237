// The electronic invoice of an order, and its result class.
//
// The wire names TRetornoDocEletroncio and its units "uRetornoNFE" and
// "uResultadoDocEletroncio" are spelled as published; clients depend on them.
#pragma once

#include <string>

#include "contract/types/resultado.h"
#include "contract/wire.h"

namespace qk {

struct TRetornoDocEletroncio {
  double numero_pedido_ecommerce = 0;  // as the shop sent it
  double numero_pedido_kelvora = 0;    // as the shop sent it
  double numero_nota = 0;
  std::string serie;
  std::string xml_nfe;
};

// Dados holds no object until the search finds the invoice.
struct TResultadoRetornoDocEletronico : TResultadoItem<TRetornoDocEletroncio> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TRetornoDocEletroncio)
QK_DECLARE_WIRE_CLASS(TResultadoRetornoDocEletronico)

}  // namespace qk
