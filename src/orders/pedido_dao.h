// Where a web order stands in the ERP, and the two writes on ERP orders that
// intake and cancellation make.
//
// The service sees only orders of its own integrator code (19): an order of
// another sales channel is, for every operation here, an order that does not
// exist.
#pragma once

#include <memory>

#include "contract/types/tipos_globais.h"
#include "db/dao.h"
#include "db/query.h"

namespace qk {

// The integrator code every order written by this service carries, and the
// only one it looks for.
inline constexpr int kIntegradora = 19;

class TPedidoDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // The situation of the order with ERP number `pNumPed` and/or web number
  // `pNumPedWeb` (0 = not given; both 0 matches every order of the
  // integrator). Runs on a query of its own, handed back on every path.
  // No matching order: ERequisicaoSemDados. Database errors pass unchanged.
  ENumStatusPedido ObterSituacaoPedido(double pNumPed, double pNumPedWeb);

  // The same on the caller's query, which is left open on the first row so
  // that the caller can read its NUMPED, NUMPEDWEB, POSICAO and NUMTRANSVENDA
  // (NUMPED and NUMTRANSVENDA are 0 where there are none). When several rows
  // qualify, the first the database returns decides.
  ENumStatusPedido ObterSituacaoPedido(db::Query& pQry, double pNumPed, double pNumPedWeb);

  // Frees a web number held by a cancelled ERP order: the order's NUMPEDWEB,
  // NUMPEDCLI and NUMPEDRCA become 0. No order with that number is no error.
  void DefazerVinculoTemporaria(double pNumPed);

  // Deletes the ERP order `pNumPed`: its items first when `pDeletarItens`,
  // then its header.
  void Deletar(double pNumPed, bool pDeletarItens);
};

}  // namespace qk
