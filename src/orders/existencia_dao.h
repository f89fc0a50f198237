// Whether a code exists in one of the ERP's reference tables that a web
// order header refers to: branch, charging code, seller, payment plan.
#pragma once

#include <cstdint>
#include <string>

#include "db/dao.h"

namespace qk {

class TFilialDAO : public TDAO {
 public:
  using TDAO::TDAO;
  bool FilialExiste(const std::string& pCodFilial);
};

class TCobrancaDAO : public TDAO {
 public:
  using TDAO::TDAO;
  bool CobrancaExiste(const std::string& pCodCob);
};

class TUsuarioDAO : public TDAO {
 public:
  using TDAO::TDAO;
  bool UsuarioExiste(int32_t pCodUsuario);
};

class TPlanoPagamentoDAO : public TDAO {
 public:
  using TDAO::TDAO;
  bool PlanoPagamentoExiste(int32_t pCodPlPag);
};

}  // namespace qk
