// The intake operations of QK_Pedido: each builds its record from the
// call's arguments and hands it to the order business object over the call's
// connection; the frame turns any failure into the status record.
#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "contract/operation.h"

namespace qk::orders {

void InserirCabecalhoPedido(const ConnectionRef& conexao, double Numero_Pedido_Ecommerce,
                            const std::string& Codigo_Filial, int32_t Codigo_Cliente, DateTime Data,
                            const std::string& Observacao1, const std::string& Observacao2,
                            double Valor_Frete, const std::string& Numero_Cupom_Desconto,
                            double Valor_Desconto_Cupom, const std::string& Id_Transacao_TEF,
                            const std::string& Codigo_Autorizacao_TEF, int32_t Codigo_CLiente_Web);

void InserirCabecalhoPedidoComOutrasDespesas(
    const ConnectionRef& conexao, double Numero_Pedido_Ecommerce, const std::string& Codigo_Filial,
    int32_t Codigo_Cliente, DateTime Data, const std::string& Observacao1,
    const std::string& Observacao2, double Valor_Frete, const std::string& Numero_Cupom_Desconto,
    double Valor_Desconto_Cupom, const std::string& Id_Transacao_TEF,
    const std::string& Codigo_Autorizacao_TEF, int32_t Codigo_CLiente_Web,
    double Valor_Outras_Despesas);

void InserirItemPedido(const ConnectionRef& conexao, double Numero_Pedido_Ecommerce,
                       int32_t Codigo_Produto, double Quantidade, double Preco_Venda,
                       int32_t Numero_Sequencia);

// Before login: a web number of 0 is EFiltroUmParametroEntradaObrigatorio.
void VerificarConfirmarPedido(double Numero_Pedido_ECommerce);
void ConfirmarPedido(const ConnectionRef& conexao, double Numero_Pedido_ECommerce);

void CancelarPedido(const ConnectionRef& conexao, double Numero_Pedido_Kelvora,
                    double Numero_Pedido_Ecommerce, const std::string& Motivo_Cancelamento);

}  // namespace qk::orders
