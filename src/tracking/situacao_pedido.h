// Where one web order stands, told to the shop: the situation, a message, the
// order numbers, the customer, the invoice and the date of the situation.
#pragma once

#include "contract/types/situacao_pedido.h"

namespace qk::tracking {

// The order with ERP number `pNumero_Pedido_Kelvora` and/or web number
// `pNumero_Pedido_Ecommerce` (0 = not given; both 0 is allowed and describes
// the first order of this service the database returns). Not found:
// ERequisicaoSemDados, Dados absent.
//
// The situation comes from the order situation lookup; the details from one
// statement for that situation, first row (an empty detail result fills the
// item from nothing: numbers and dates 0, texts empty). A temporary order is
// refined into waiting for import or import error, an invoiced one into
// invoiced, dispatched or delivered.
void PesquisarSituacaoPedido(TResultadoSituacaoPedido& r, double pNumero_Pedido_Kelvora,
                             double pNumero_Pedido_Ecommerce);

}  // namespace qk::tracking
