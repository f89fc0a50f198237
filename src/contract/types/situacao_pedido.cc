/*
 * Defines the wire form of an order's situation and of its single-object result, written as
 * StatusRetorno and then Dados, nil until the order is found.
 */
#include "contract/types/situacao_pedido.h"

#include "contract/status_wire.h"

namespace qk {

// The properties go out in this order, and status goes out as its ENumStatusPedido identifier.
QK_DEFINE_WIRE_CLASS(TSituacaoPedido, "uSituacaoPedido", "",
                     QK_PROP(TSituacaoPedido, numero_pedido_ecommerce),
                     QK_PROP(TSituacaoPedido, numero_pedido), QK_PROP(TSituacaoPedido, numero_nota),
                     QK_PROP(TSituacaoPedido, serie), QK_PROP(TSituacaoPedido, codigo_cliente),
                     QK_PROP(TSituacaoPedido, status), QK_PROP(TSituacaoPedido, mensagem),
                     QK_PROP(TSituacaoPedido, data))

QK_DEFINE_WIRE_CLASS(TResultadoSituacaoPedido, "uResultadoSituacaoPedido", "",
                     QK_PROP_NAMED(TResultadoSituacaoPedido, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoSituacaoPedido, Dados))

}  // namespace qk
