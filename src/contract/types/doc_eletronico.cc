/*
 * Defines the wire classes for an order's electronic invoice under the published unit names. Its
 * result publishes the inherited FStatusRetorno as StatusRetorno and then the single Dados item.
 */
#include "contract/types/doc_eletronico.h"

#include "contract/status_wire.h"

namespace qk {

// Unlike the list items, it gets no array name; its result holds it as one Dados item.
QK_DEFINE_WIRE_CLASS(TRetornoDocEletroncio, "uRetornoNFE", "",
                     QK_PROP(TRetornoDocEletroncio, numero_pedido_ecommerce),
                     QK_PROP(TRetornoDocEletroncio, numero_pedido_kelvora),
                     QK_PROP(TRetornoDocEletroncio, numero_nota),
                     QK_PROP(TRetornoDocEletroncio, serie), QK_PROP(TRetornoDocEletroncio, xml_nfe))

QK_DEFINE_WIRE_CLASS(TResultadoRetornoDocEletronico, "uResultadoDocEletroncio", "",
                     QK_PROP_NAMED(TResultadoRetornoDocEletronico, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoRetornoDocEletronico, Dados))

}  // namespace qk
