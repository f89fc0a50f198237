/*
 * Defines the wire classes for stock, listing all four TEstoque fields in header order. The stock
 * result publishes its status under the name Requisicao, then Dados.
 */
#include "contract/types/estoque.h"

#include "contract/status_wire.h"

namespace qk {

QK_DEFINE_WIRE_CLASS(TEstoque, "uEstoque", "TArrayEstoque", QK_PROP(TEstoque, codigo_filial),
                     QK_PROP(TEstoque, codigo_produto), QK_PROP(TEstoque, quantidade_disponivel),
                     QK_PROP(TEstoque, totalEstoque))

QK_DEFINE_WIRE_CLASS(TResultadoEstoque, "uResultadoEstoque", "",
                     QK_PROP_NAMED(TResultadoEstoque, FStatusRetorno, "Requisicao"),
                     QK_PROP(TResultadoEstoque, Dados))

}  // namespace qk
