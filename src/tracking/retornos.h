// What happened to a web order after the shop sent it: the return codes the
// ERP's import left on it, and the reasons recorded when it or its items
// were cancelled. Both answers are lists, each item marked as concerning the
// order header (Cabecalho) or one item (Item).
#pragma once

#include "contract/types/retornos_pedido.h"

namespace qk::tracking {

// The return codes on the temporary header of web order `pNumPedWeb`, then
// those on each of its temporary items (in the database's order); within one
// row, its distinct codes in text order. Each code is described by the ERP's
// return-code table; `importado` says whether the ERP holds an order of this
// service with that web number.
//
// No temporary header, or no temporary item: ERequisicaoSemDados (the header's
// codes already listed stay). A code missing from the table:
// ECodigoRetornoNaoCadastrado; a piece that is not an integer: EConvertError.
void PesquisarRetornoImportarVendas(TResultadoRetornoImportarVendas& r, double pNumPedWeb);

// The cancellation rows of the order (ERP number and/or web number, 0 = not
// given), then its cancelled items. No cancellation row, or no cancelled item:
// ERequisicaoSemDados (what was listed before stays).
void PesquisarRetornoMotivoCancelamento(TResultadoRetornoMotivoCancelamento& r, double pNumPed,
                                        double pNumPedWeb);

}  // namespace qk::tracking
