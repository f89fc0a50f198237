// The temporary order items (QKPEDITEMP), identified for this service by web
// order number, integrator and sequence number.
#pragma once

#include <cstdint>

#include "db/dao.h"
#include "db/query.h"
#include "orders/pedido_temp.h"

namespace qk {

class TItensPedidoTempDAO : public TDAO {
 public:
  using TDAO::TDAO;

  void Inserir(const TItemPedidoTemp& pItem);
  // Leaves `pQry` open on the items of that web order (only the one with
  // sequence `pNumSeq` unless it is 0); the caller releases it.
  void Selecionar(db::Query& pQry, double pNumPedWeb, int32_t pIntegradora, int32_t pNumSeq);
};

}  // namespace qk
