// The ERP's cancellation records (QKNFCAN, QKNFCANITEM) copied from an order
// that is cancelled before invoicing, and the ERP's own cancellation of an
// invoiced order.
#pragma once

#include <cstdint>
#include <string>

#include "db/dao.h"

namespace qk {

class TCancelamentoDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // One QKNFCAN row copied from the ERP order `pNumped`.
  void InserirNFCAN(double pNumped, int32_t pCodigoRotina, int32_t pCodigoUsuario,
                    const std::string& pMotivo, const std::string& pDescricao);
  // One QKNFCANITEM row per item of the ERP order `pNumped`.
  void InserirNFCANItens(double pNumped, int32_t pCodigoUsuario, const std::string& pMotivo,
                         const std::string& pDescricao);
  // Has the ERP's procedure cancel the invoice of sales transaction
  // `pTransVenda` (its integer part). True when it answered "OK"; `pMensagem`
  // receives its answer either way.
  bool CancelarNota(const std::string& pNomeFunc, double pTransVenda, const std::string& pMotivo,
                    std::string& pMensagem);
};

}  // namespace qk
