// The electronic invoice (NF-e XML) of an invoiced web order.
#pragma once

#include "contract/types/doc_eletronico.h"

namespace qk::tracking {

// The order (ERP number and/or web number, 0 = not given; at least one is
// checked before the call) must be invoiced, dispatched or delivered
// (otherwise ESituacaoPedidoInvalida; not found: ERequisicaoSemDados). Its
// sales transaction (0: a plain failure) must have a qualifying invoice
// (ENaoCadastrado "Nota venda") and exactly one outgoing electronic document
// (none: EPedidoSemDocEletronico; several: EFiltroMaisDeUmPedidoRetornado).
//
// Dados then holds both numbers as sent, the invoice's number and series
// (the latest exit date's when the transaction has several) and the XML
// exactly as stored (a null document reads as empty text).
void PesquisarDocumentoEletronico(TResultadoRetornoDocEletronico& r, double pNumero_Pedido_Kelvora,
                                  double pNumero_Pedido_Ecommerce);

}  // namespace qk::tracking
