// QK_Pedido: web orders: intake, cancellation and tracking.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "contract/status_wire.h"
#include "contract/types/doc_eletronico.h"
#include "contract/types/retorno_postagem.h"
#include "contract/types/retornos_pedido.h"
#include "contract/types/situacao_pedido.h"
#include "orders/operacoes_pedido.h"
#include "service/port_types.h"
#include "tracking/consulta_pedido.h"
#include "tracking/documento_eletronico.h"
#include "tracking/retorno_postagem.h"
#include "tracking/retornos.h"
#include "tracking/situacao_pedido.h"

namespace qk {
namespace {

// Order numbers are NUMBER(15) columns of the ERP: a value that such a column
// cannot hold exactly (a fraction, 16 digits or more) is refused on the wire
// instead of being stored rounded and then found under another number.
constexpr int kOrderNumberDigits = 15;

// Describes the QK_Pedido port: five status operations that cancel, confirm and insert orders and
// their items, and five queries that read an order's tracking data. Each entry ties wire names to
// an orders:: or tracking:: function and, for some, a check. The list is built once in a
// function-local static. Only after every entry is added does MarkOrderNumbers walk it and set the
// 15-digit limit on each order-number parameter, so the limit follows the parameter names rather
// than being set entry by entry.
void MarkOrderNumbers(PortType& port) {
  // Matching uses only the case-sensitive Numero_Pedido_ prefix, so both Numero_Pedido_Ecommerce
  // and Numero_Pedido_ECommerce are caught. Names such as Codigo_Filial or Valor_Frete are left as
  // they were.
  for (Operation& op : port.operations)
    for (Param& p : op.params)
      if (std::string_view(p.name).starts_with("Numero_Pedido_"))
        p.whole_digits = kOrderNumberDigits;
}

}  // namespace

const PortType& port_type_QK_Pedido() {
  static const PortType port = [] {
    PortType p{"QK_Pedido", "uQKPedidoIntf", {}};
    p.operations.push_back(status_op(
        "CancelarPedido", &orders::CancelarPedido,
        {"Numero_Pedido_Kelvora", "Numero_Pedido_Ecommerce", "Motivo_Cancelamento"}));
    // Only this write carries a check, VerificarConfirmarPedido. The statement catalogue runs it
    // before the operation's work, as it does every check.
    p.operations.push_back(status_op("ConfirmarPedido", &orders::ConfirmarPedido,
                                     {"Numero_Pedido_ECommerce"},
                                     &orders::VerificarConfirmarPedido));
    p.operations.push_back(status_op(
        "InserirCabecalhoPedido", &orders::InserirCabecalhoPedido,
        {"Numero_Pedido_Ecommerce", "Codigo_Filial", "Codigo_Cliente", "Data", "Observacao1",
         "Observacao2", "Valor_Frete", "Numero_Cupom_Desconto", "Valor_Desconto_Cupom",
         "Id_Transacao_TEF", "Codigo_Autorizacao_TEF", "Codigo_CLiente_Web"}));
    // Same names as InserirCabecalhoPedido with Valor_Outras_Despesas appended last, so the two
    // header inserts share every position before it.
    p.operations.push_back(status_op(
        "InserirCabecalhoPedidoComOutrasDespesas",
        &orders::InserirCabecalhoPedidoComOutrasDespesas,
        {"Numero_Pedido_Ecommerce", "Codigo_Filial", "Codigo_Cliente", "Data", "Observacao1",
         "Observacao2", "Valor_Frete", "Numero_Cupom_Desconto", "Valor_Desconto_Cupom",
         "Id_Transacao_TEF", "Codigo_Autorizacao_TEF", "Codigo_CLiente_Web",
         "Valor_Outras_Despesas"}));
    p.operations.push_back(status_op("InserirItemPedido", &orders::InserirItemPedido,
                                     {"Numero_Pedido_Ecommerce", "Codigo_Produto", "Quantidade",
                                      "Preco_Venda", "Numero_Sequencia"}));
    p.operations.push_back(query_op(
        "PesquisarDocumentoEletronico", &tracking::PesquisarDocumentoEletronico,
        {"Numero_Pedido_Kelvora", "Numero_Pedido_Ecommerce"}, &tracking::VerificarUmNumero));
    // Both numbers may be 0: the first order found is described.
    p.operations.push_back(query_op("PesquisarSituacaoPedido", &tracking::PesquisarSituacaoPedido,
                                    {"Numero_Pedido_Kelvora", "Numero_Pedido_Ecommerce"}));
    p.operations.push_back(query_op("PesquisarRetornoPostagem", &tracking::PesquisarRetornoPostagem,
                                    {"Numero_Pedido_Kelvora", "Numero_Pedido_Ecommerce"},
                                    &tracking::VerificarUmNumero));
    p.operations.push_back(query_op("PesquisarRetornoImportarVendas",
                                    &tracking::PesquisarRetornoImportarVendas,
                                    {"Numero_Pedido_Ecommerce"}, &tracking::VerificarNumeroWeb));
    p.operations.push_back(query_op(
        "PesquisarRetornoMotivoCancelamento", &tracking::PesquisarRetornoMotivoCancelamento,
        {"Numero_Pedido_Kelvora", "Numero_Pedido_Ecommerce"}, &tracking::VerificarUmNumero));
    // Must stay after the last push_back: an operation added below this call would keep its
    // order-number parameters without the digit limit.
    MarkOrderNumbers(p);
    return p;
  }();
  return port;
}

}  // namespace qk
