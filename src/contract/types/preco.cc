/*
 * Defines the wire classes for prices, publishing the four TPreco fields in header order. The
 * price result publishes its status as StatusRetorno, then Dados.
 */
#include "contract/types/preco.h"

#include "contract/status_wire.h"

namespace qk {

QK_DEFINE_WIRE_CLASS(TPreco, "uPreco", "TArrayPreco", QK_PROP(TPreco, codigo_produto),
                     QK_PROP(TPreco, preco_venda), QK_PROP(TPreco, numero_regiao),
                     QK_PROP(TPreco, codigo_filial))

QK_DEFINE_WIRE_CLASS(TResultadoPreco, "uResultadoPreco", "",
                     QK_PROP_NAMED(TResultadoPreco, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoPreco, Dados))

}  // namespace qk
