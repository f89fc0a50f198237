/*
 * Defines the status record's wire class, publishing Codigo then Mensagem.
 */
#include "contract/status_wire.h"

namespace qk {
QK_DEFINE_WIRE_CLASS(TRequisicao, "uRequisicao", "", QK_PROP(TRequisicao, Codigo),
                     QK_PROP(TRequisicao, Mensagem))
}  // namespace qk
