/*
 * Finds the electronic invoice of a web order in three steps on one connection. First it gets the
 * order's status and sales transaction, then that transaction's invoice number and series, then
 * its outgoing electronic document, whose XML goes into the answer. Each step uses its own scoped
 * query.
 */
#include "tracking/documento_eletronico.h"

#include <string>

#include "db/connection.h"
#include "orders/pedido_dao.h"
#include "status/exceptions.h"
#include "tracking/documento_eletronico_dao.h"
#include "tracking/nota_saida_dao.h"

namespace qk::tracking {
namespace {

// The sales transaction of an order that has an invoice of its own.
double TransacaoDeVenda(const ConnectionRef& conexao, double pNumPed, double pNumPedWeb) {
  ScopedQuery query(*conexao);
  // The status lookup leaves its row on query, so NUMTRANSVENDA is read from that same row. A
  // status value not listed falls through the switch to ERequisicaoSemDados.
  switch (TPedidoDAO(conexao).ObterSituacaoPedido(*query, pNumPed, pNumPedWeb)) {
    case ENumStatusPedido::Faturado:
    case ENumStatusPedido::Despachado:
    case ENumStatusPedido::Entrega_Efetuada:
      return query->AsFloat("NUMTRANSVENDA");
    case ENumStatusPedido::Aguardando_Importacao:
    case ENumStatusPedido::Erro_Importacao:
    case ENumStatusPedido::Aguardando_Faturamento:
    case ENumStatusPedido::Cancelado:
    case ENumStatusPedido::Devolvido:
      throw ESituacaoPedidoInvalida();
  }
  throw ERequisicaoSemDados();
}

}  // namespace

void PesquisarDocumentoEletronico(TResultadoRetornoDocEletronico& r, double pNumero_Pedido_Kelvora,
                                  double pNumero_Pedido_Ecommerce) {
  const ConnectionRef& conexao = r.conexao();
  const double transacao =
      TransacaoDeVenda(conexao, pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);
  if (transacao == 0) throw Exception("O número da transação de venda não foi informado.");

  double numero_nota = 0;
  std::string serie;
  {
    ScopedQuery query(*conexao);
    TNotaSaidaDAO(conexao).PesquisarChave(*query, transacao);
    if (query->IsEmpty()) throw ENaoCadastrado("Nota venda");
    numero_nota = query->AsFloat("NUMNOTA");
    serie = query->AsString("SERIE");
  }

  ScopedQuery query(*conexao);
  TDocumentoEletronicoDAO(conexao).Pesquisar(*query, transacao, ENumTipoTransacao::ttSaida);
  if (query->IsEmpty()) throw EPedidoSemDocEletronico();
  if (query->RecordCount() > 1) throw EFiltroMaisDeUmPedidoRetornado();
  // Every check runs before emplace, so any failure leaves Dados as it was.
  TRetornoDocEletroncio& documento = r.Dados.emplace();
  documento.numero_pedido_ecommerce = pNumero_Pedido_Ecommerce;
  documento.numero_pedido_kelvora = pNumero_Pedido_Kelvora;
  documento.numero_nota = numero_nota;
  documento.serie = serie;
  documento.xml_nfe = query->AsString("XMLNFE");
}

}  // namespace qk::tracking
