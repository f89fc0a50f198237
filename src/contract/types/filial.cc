/*
 * Defines the wire classes for branches, publishing all eight string fields in header order with
 * the array name TArrayFilial. The branch result publishes its status as StatusRetorno, then
 * Dados.
 */
#include "contract/types/filial.h"

#include "contract/status_wire.h"

namespace qk {

QK_DEFINE_WIRE_CLASS(TFilial, "uFilial", "TArrayFilial", QK_PROP(TFilial, codigo),
                     QK_PROP(TFilial, razao_social), QK_PROP(TFilial, fantasia),
                     QK_PROP(TFilial, cgc), QK_PROP(TFilial, endereco), QK_PROP(TFilial, cidade),
                     QK_PROP(TFilial, uf), QK_PROP(TFilial, cep))

QK_DEFINE_WIRE_CLASS(TResultadoFilial, "uResultadoFilial", "",
                     QK_PROP_NAMED(TResultadoFilial, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoFilial, Dados))

}  // namespace qk
