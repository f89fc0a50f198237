/*
 * Defines the wire form of the posting return and of its single-object result, which writes
 * StatusRetorno and then Dados, nil while no posting was found.
 */
#include "contract/types/retorno_postagem.h"

#include "contract/status_wire.h"

namespace qk {

QK_DEFINE_WIRE_CLASS(TRetornoPostagem, "uRetornoPostagem", "",
                     QK_PROP(TRetornoPostagem, numero_pedido_kelvora),
                     QK_PROP(TRetornoPostagem, numero_pedido_cliente),
                     QK_PROP(TRetornoPostagem, codigo_postagem))

QK_DEFINE_WIRE_CLASS(TResultadoRetornoPostagem, "uResultadoRetornoPostagem", "",
                     QK_PROP_NAMED(TResultadoRetornoPostagem, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoRetornoPostagem, Dados))

}  // namespace qk
