// The items of ERP orders (QKPEDI).
#pragma once

#include "db/dao.h"

namespace qk {

class TItensPedidoDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // Deletes every item of the ERP order `pNumPed`.
  void Deletar(double pNumPed);
};

}  // namespace qk
