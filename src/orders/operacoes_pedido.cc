/*
 * Exposes the intake operations as free functions. Each one builds a header or item record from
 * its arguments, or takes the order numbers, and calls one method of a TManterPedido created on
 * the call's connection for that call alone. The two header entry points share PersistirCabecalho
 * and differ only in the other-expenses value, which the plain one passes as 0.
 */
#include "orders/operacoes_pedido.h"

#include "orders/manter_pedido.h"
#include "orders/pedido_temp.h"
#include "status/exceptions.h"

namespace qk::orders {
namespace {

// Maps the call's fields onto a new record. The branch also fills the invoicing branch, and the
// coupon discount also fills the financial discount. Integration fields, seller, charging code and
// payment plan are left for PersistirPedidoTemp to set.
void PersistirCabecalho(const ConnectionRef& conexao, double Numero_Pedido_Ecommerce,
                        const std::string& Codigo_Filial, int32_t Codigo_Cliente, DateTime Data,
                        const std::string& Observacao1, const std::string& Observacao2,
                        double Valor_Frete, const std::string& Numero_Cupom_Desconto,
                        double Valor_Desconto_Cupom, const std::string& Id_Transacao_TEF,
                        const std::string& Codigo_Autorizacao_TEF, int32_t Codigo_CLiente_Web,
                        double Valor_Outras_Despesas) {
  TPedidoTemp p;
  p.numpedweb = Numero_Pedido_Ecommerce;
  p.codfilial = Codigo_Filial;
  p.codfilialnf = Codigo_Filial;
  p.codcli = Codigo_Cliente;
  p.obs1 = Observacao1;
  p.obs2 = Observacao2;
  p.vlfrete = Valor_Frete;
  p.codautorizacaotefweb = Codigo_Autorizacao_TEF;
  p.nsutef = Id_Transacao_TEF;
  p.dtaberturapedpalm = Data;
  p.cupomdesconto = Numero_Cupom_Desconto;
  p.vldescontocupom = Valor_Desconto_Cupom;
  p.vldescontofinanceiro = Valor_Desconto_Cupom;
  p.codcliweb = Codigo_CLiente_Web;
  p.vloutrasdesp = Valor_Outras_Despesas;
  // The business object and the record live only for this statement; whatever PersistirPedidoTemp
  // completes in p is dropped on return.
  TManterPedido(conexao).PersistirPedidoTemp(p);
}

}  // namespace

void InserirCabecalhoPedido(const ConnectionRef& conexao, double Numero_Pedido_Ecommerce,
                            const std::string& Codigo_Filial, int32_t Codigo_Cliente, DateTime Data,
                            const std::string& Observacao1, const std::string& Observacao2,
                            double Valor_Frete, const std::string& Numero_Cupom_Desconto,
                            double Valor_Desconto_Cupom, const std::string& Id_Transacao_TEF,
                            const std::string& Codigo_Autorizacao_TEF, int32_t Codigo_CLiente_Web) {
  PersistirCabecalho(conexao, Numero_Pedido_Ecommerce, Codigo_Filial, Codigo_Cliente, Data,
                     Observacao1, Observacao2, Valor_Frete, Numero_Cupom_Desconto,
                     Valor_Desconto_Cupom, Id_Transacao_TEF, Codigo_Autorizacao_TEF,
                     Codigo_CLiente_Web, 0);
}

void InserirCabecalhoPedidoComOutrasDespesas(
    const ConnectionRef& conexao, double Numero_Pedido_Ecommerce, const std::string& Codigo_Filial,
    int32_t Codigo_Cliente, DateTime Data, const std::string& Observacao1,
    const std::string& Observacao2, double Valor_Frete, const std::string& Numero_Cupom_Desconto,
    double Valor_Desconto_Cupom, const std::string& Id_Transacao_TEF,
    const std::string& Codigo_Autorizacao_TEF, int32_t Codigo_CLiente_Web,
    double Valor_Outras_Despesas) {
  PersistirCabecalho(conexao, Numero_Pedido_Ecommerce, Codigo_Filial, Codigo_Cliente, Data,
                     Observacao1, Observacao2, Valor_Frete, Numero_Cupom_Desconto,
                     Valor_Desconto_Cupom, Id_Transacao_TEF, Codigo_Autorizacao_TEF,
                     Codigo_CLiente_Web, Valor_Outras_Despesas);
}

void InserirItemPedido(const ConnectionRef& conexao, double Numero_Pedido_Ecommerce,
                       int32_t Codigo_Produto, double Quantidade, double Preco_Venda,
                       int32_t Numero_Sequencia) {
  TItemPedidoTemp item;
  item.numpedweb = Numero_Pedido_Ecommerce;
  // These three, together with integradora, are set again by PersistirItemPedidoTemp, which also
  // takes customer, seller and date from the stored header.
  item.numpedcli = NumeroComoTexto(Numero_Pedido_Ecommerce);
  item.numpedrca = Numero_Pedido_Ecommerce;
  item.integradora = 19;
  item.codprod = Codigo_Produto;
  item.qt = Quantidade;
  item.numseq = Numero_Sequencia;
  item.pvenda = Preco_Venda;
  TManterPedido(conexao).PersistirItemPedidoTemp(item);
}

// Checks the number alone, with no connection and no database read.
void VerificarConfirmarPedido(double Numero_Pedido_ECommerce) {
  if (Numero_Pedido_ECommerce == 0) throw EFiltroUmParametroEntradaObrigatorio();
}

void ConfirmarPedido(const ConnectionRef& conexao, double Numero_Pedido_ECommerce) {
  // All checks, and the call of the import procedure, run inside Importar.
  TManterPedido(conexao).Importar(Numero_Pedido_ECommerce);
}

void CancelarPedido(const ConnectionRef& conexao, double Numero_Pedido_Kelvora,
                    double Numero_Pedido_Ecommerce, const std::string& Motivo_Cancelamento) {
  // Either number may be 0 but not both, and the motive must hold non-blank text; Cancelar raises
  // otherwise.
  TManterPedido(conexao).Cancelar(Numero_Pedido_Kelvora, Numero_Pedido_Ecommerce,
                                  Motivo_Cancelamento);
}

}  // namespace qk::orders
