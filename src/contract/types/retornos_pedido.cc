/*
 * Defines the wire forms of the import return and of the cancellation return, and of their two
 * list results. The two item classes carry array type names, so lists of them appear under those
 * names. Each result writes its status record as StatusRetorno, then Dados. Dados lists any items
 * the query already wrote through ItensEscritos before the vector's own.
 */
#include "contract/types/retornos_pedido.h"

#include "contract/status_wire.h"

namespace qk {

// Properties go out in the order listed here, and tipo_retorno goes out by its identifier,
// Cabecalho or Item, not by its ordinal.
QK_DEFINE_WIRE_CLASS(TRetornoImportarVendas, "uRetornoImportarVendas",
                     "TArrayRetornoImportarVendas", QK_PROP(TRetornoImportarVendas, importado),
                     QK_PROP(TRetornoImportarVendas, tipo_retorno),
                     QK_PROP(TRetornoImportarVendas, numero_pedido_ecommerce),
                     QK_PROP(TRetornoImportarVendas, codigo_produto),
                     QK_PROP(TRetornoImportarVendas, codigo_retorno),
                     QK_PROP(TRetornoImportarVendas, mensagem))
QK_DEFINE_WIRE_CLASS(TRetornoMotivoCancelamento, "uRetornoMotivoCancelamento",
                     "TArrayRetornoMotivoCancelamento",
                     QK_PROP(TRetornoMotivoCancelamento, tipo_retorno),
                     QK_PROP(TRetornoMotivoCancelamento, numero_pedido_ecommerce),
                     QK_PROP(TRetornoMotivoCancelamento, numero_pedido_kelvora),
                     QK_PROP(TRetornoMotivoCancelamento, codigo_produto),
                     QK_PROP(TRetornoMotivoCancelamento, mensagem),
                     QK_PROP(TRetornoMotivoCancelamento, data_cancelamento))

QK_DEFINE_WIRE_CLASS(TResultadoRetornoImportarVendas, "uResultadoRetornoImportarVendas", "",
                     QK_PROP_NAMED(TResultadoRetornoImportarVendas, FStatusRetorno,
                                   "StatusRetorno"),
                     QK_PROP(TResultadoRetornoImportarVendas, Dados))
QK_DEFINE_WIRE_CLASS(TResultadoRetornoMotivoCancelamento, "uResultadoRetornoMotivoCancelamento", "",
                     QK_PROP_NAMED(TResultadoRetornoMotivoCancelamento, FStatusRetorno,
                                   "StatusRetorno"),
                     QK_PROP(TResultadoRetornoMotivoCancelamento, Dados))

}  // namespace qk
