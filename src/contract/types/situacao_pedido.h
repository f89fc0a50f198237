// The situation of one web order, and its result class.
#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "contract/types/resultado.h"
#include "contract/types/tipos_globais.h"
#include "contract/wire.h"

namespace qk {

struct TSituacaoPedido {
  double numero_pedido_ecommerce = 0;
  double numero_pedido = 0;  // 0 while the order waits for import
  double numero_nota = 0;    // 0 while there is no invoice
  std::string serie;
  int32_t codigo_cliente = 0;
  ENumStatusPedido status = ENumStatusPedido::Aguardando_Importacao;
  std::string mensagem;
  DateTime data;
};

// Dados holds no object until the query finds the order.
struct TResultadoSituacaoPedido : TResultadoItem<TSituacaoPedido> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TSituacaoPedido)
QK_DECLARE_WIRE_CLASS(TResultadoSituacaoPedido)

}  // namespace qk
