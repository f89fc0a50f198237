// The order business object: writes web order headers and items into the
// ERP's temporary order tables, has the ERP import a complete order, and
// cancels an order. Every operation checks first and raises on the first
// failed check, before it writes anything.
#pragma once

#include <memory>
#include <string>

#include "db/connection.h"
#include "orders/pedido_temp.h"

namespace qk {

class TManterPedido {
 public:
  explicit TManterPedido(std::shared_ptr<IConfigurarConexoes> pConexaoBancoDados)
      : FConexaoBancoDados(std::move(pConexaoBancoDados)) {}
  virtual ~TManterPedido() = default;
  TManterPedido(const TManterPedido&) = delete;
  TManterPedido& operator=(const TManterPedido&) = delete;

  // Cancels the order found by its ERP and/or web number. Not yet invoiced:
  // the cancellation is recorded from the order and the order deleted, all
  // in one transaction. Invoiced: the ERP's procedure cancels the invoice
  // and its refusal is ERetornoPackageCancelamento. Other situations:
  // ESituacaoPedidoInvalida.
  virtual void Cancelar(double pNumero_Pedido_Kelvora, double pNumero_Pedido_Ecommerce,
                        const std::string& pMotivo_Cancelamento);
  // Runs the ERP's import of a temporary order that has a header and items
  // and still waits for import.
  virtual void Importar(double pNumero_Pedido_Ecommerce);
  // Completes, checks and writes a header: inserted when none is stored,
  // rewritten while the order waits for import or reads as cancelled (then
  // the old ERP order is unlinked from the web number in the same
  // transaction), refused once the ERP holds the order.
  virtual void PersistirPedidoTemp(TPedidoTemp& pPedidoTemp);
  // Completes, checks and writes one item of a stored header that still
  // waits for import; each sequence number once.
  virtual void PersistirItemPedidoTemp(TItemPedidoTemp& pItemPedidoTemp);

 private:
  int32_t UsuarioECommerce();
  void ValidarPedidoTemp(TPedidoTemp& p);
  bool PedidoTempExiste(const TPedidoTemp& p);
  // Whether a stored header may be rewritten; for an order that reads as
  // cancelled, `pNumPedCancelado` receives the ERP order to unlink.
  bool PermiteAlterarPedidoTemp(const TPedidoTemp& p, double& pNumPedCancelado);
  void ValidarItemPedidoTemp(TItemPedidoTemp& i);
  bool ItemPedidoTempExiste(const TItemPedidoTemp& i);
  void ValidarImportacao(const TPedidoTemp& p);

  const std::shared_ptr<IConfigurarConexoes> FConexaoBancoDados;
};

}  // namespace qk
