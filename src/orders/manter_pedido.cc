/*
 * Implements the order intake steps over one shared connection. A header or an item is completed
 * with fixed integration values, checked against the ERP's reference tables and the order's
 * current situation, then inserted or rewritten through the DAOs. Confirmation checks header,
 * items and situation before calling the import procedure. Cancellation either deletes an order
 * not yet invoiced or runs the invoice-cancelling procedure. Every situation comes from
 * TPedidoDAO::ObterSituacaoPedido, and the switches here map each one to allow, refuse or a
 * specific action.
 */
#include "orders/manter_pedido.h"

#include <cmath>

#include "erp/ferramentas.h"
#include "orders/cancelamento_dao.h"
#include "customers/cliente_dao.h"
#include "orders/existencia_dao.h"
#include "orders/itens_pedido_temp_dao.h"
#include "orders/package_importar_pedido_dao.h"
#include "orders/pedido_dao.h"
#include "orders/pedido_temp_dao.h"
#include "db/transacao.h"
#include "status/exceptions.h"

namespace qk {
namespace {

constexpr const char kDescricaoCancelamento[] = "Cancelamento vindo do e-commerce.";

// Blanks and control characters at both ends removed.
std::string Aparado(const std::string& s) {
  // Every byte up to and including the space character counts as blank, so tabs and newlines are
  // removed too. For example, "  ab \n" gives b=2, e=4 and "ab"; an all-blank string ends with b=e
  // and gives "".
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The situations in which an order still waits for import pass; every other
// raises.
void ExigirAguardandoImportacao(ENumStatusPedido status) {
  // Only the two import-pending situations return; a value outside every case falls out of the
  // switch to ERequisicaoSemDados.
  switch (status) {
    case ENumStatusPedido::Aguardando_Importacao:
    case ENumStatusPedido::Erro_Importacao:
      return;
    case ENumStatusPedido::Aguardando_Faturamento:
    case ENumStatusPedido::Faturado:
    case ENumStatusPedido::Despachado:
    case ENumStatusPedido::Entrega_Efetuada:
    case ENumStatusPedido::Cancelado:
    case ENumStatusPedido::Devolvido:
      throw ESituacaoPedidoInvalida();
  }
  throw ERequisicaoSemDados();
}

}  // namespace

int32_t TManterPedido::UsuarioECommerce() {
  // USUARIOECOMMERCE is read as a double and truncated toward zero: 12.9 gives 12 and -3.7 gives
  // -3.
  return static_cast<int32_t>(
      std::trunc(FConexaoBancoDados->GetFerramenta().ObterParametroDouble("USUARIOECOMMERCE")));
}

// ---- header ----

void TManterPedido::PersistirPedidoTemp(TPedidoTemp& p) {
  // These fixed fields are set before ValidarPedidoTemp, which needs codusur filled.
  // ValidarPedidoTemp may itself overwrite codcli, codcob and codplpag from the customer row.
  p.numpedcli = NumeroComoTexto(p.numpedweb);
  p.numpedrca = p.numpedweb;
  p.importado = "N";
  p.tipointegracao = "W";
  p.codusur = UsuarioECommerce();
  p.obsintegracao1 = "IMPORTAÇÃO SERVIÇOS E-COMMERCE";
  p.validarnivelvenda = "N";
  p.condvenda = 1;
  p.integradora = kIntegradora;
  ValidarPedidoTemp(p);

  TPedidoTempDAO dao(FConexaoBancoDados);
  if (!PedidoTempExiste(p)) {
    dao.Inserir(p);
    return;
  }
  double cancelado = 0;
  if (!PermiteAlterarPedidoTemp(p, cancelado)) throw EOperacaoJaFoiRealizada("inserir pedido");
  // Unlinking the cancelled order and rewriting the header stand or fall
  // together: a failed rewrite must not leave the old order unlinked.
  Transacao transacao(*FConexaoBancoDados);
  if (cancelado != 0) TPedidoDAO(FConexaoBancoDados).DefazerVinculoTemporaria(cancelado);
  dao.Update(p);
  transacao.Commit();
}

void TManterPedido::ValidarPedidoTemp(TPedidoTemp& p) {
  if (p.numpedweb == 0) throw ECampoObrigatorio("numero pedido e-commerce");
  if (p.codfilial.empty()) throw ECampoObrigatorio("código filial");
  if (!TFilialDAO(FConexaoBancoDados).FilialExiste(p.codfilial)) throw ENaoCadastrado("filial");
  if (p.codcli == 0 && p.codcliweb == 0)
    throw ECampoObrigatorio("Código cliente ou código do cliente ecommerce");
  {
    ScopedQuery q(*FConexaoBancoDados);
    // Pesquisar receives both customer codes. When only the web code is given (codcli <= 0,
    // codcliweb > 0), the ERP code is taken from the row found. The charging code and payment plan
    // always come from the customer row, replacing whatever the caller sent.
    TClienteDAO(FConexaoBancoDados).Pesquisar(*q, p.codcli, "", p.codcliweb);
    if (q->IsEmpty()) throw ENaoCadastrado("cliente");
    q->First();
    if (p.codcli <= 0 && p.codcliweb > 0) p.codcli = static_cast<int32_t>(q->AsInteger("CODCLI"));
    if (q->IsNull("CODCOB")) throw ECampoClienteNaoInformado("código da cobrança");
    p.codcob = q->AsString("CODCOB");
    if (q->IsNull("CODPLPAG")) throw ECampoClienteNaoInformado("código do plano de pagamento");
    p.codplpag = static_cast<int32_t>(q->AsInteger("CODPLPAG"));
    // CODPRACA only has to be non-null; its value is not copied into the header.
    if (q->IsNull("CODPRACA")) throw ECampoClienteNaoInformado("código da praça");
  }
  // codusur here is the value PersistirPedidoTemp took from USUARIOECOMMERCE, so a 0 or unknown
  // parameter refuses every header.
  if (p.codusur == 0) throw ECampoObrigatorio("código usuário");
  if (!TUsuarioDAO(FConexaoBancoDados).UsuarioExiste(p.codusur)) throw ENaoCadastrado("usuário");
  if (p.codcob.empty()) throw Exception("Cliente sem código cobrança.");
  if (!TCobrancaDAO(FConexaoBancoDados).CobrancaExiste(p.codcob)) throw ENaoCadastrado("cobrança");
  if (p.codplpag == 0) throw Exception("Cliente sem código de plano de pagamento");
  if (!TPlanoPagamentoDAO(FConexaoBancoDados).PlanoPagamentoExiste(p.codplpag))
    throw ENaoCadastrado("plano de pagamento");
}

bool TManterPedido::PedidoTempExiste(const TPedidoTemp& p) {
  ScopedQuery q(*FConexaoBancoDados);
  TPedidoTempDAO(FConexaoBancoDados).Selecionar(*q, p);
  return !q->IsEmpty();
}

bool TManterPedido::PermiteAlterarPedidoTemp(const TPedidoTemp& p, double& pNumPedCancelado) {
  ScopedQuery q(*FConexaoBancoDados);
  // The order is looked up by web number alone (ERP number 0), on q, so that a cancelled order's
  // NUMPED can be read from the first row.
  switch (TPedidoDAO(FConexaoBancoDados).ObterSituacaoPedido(*q, 0, p.numpedweb)) {
    case ENumStatusPedido::Aguardando_Importacao:
    case ENumStatusPedido::Erro_Importacao:
      return true;
    case ENumStatusPedido::Cancelado:
      pNumPedCancelado = q->AsFloat("NUMPED");
      return true;
    case ENumStatusPedido::Aguardando_Faturamento:
    case ENumStatusPedido::Faturado:
    case ENumStatusPedido::Despachado:
    case ENumStatusPedido::Entrega_Efetuada:
    case ENumStatusPedido::Devolvido:
      return false;
  }
  throw ERequisicaoSemDados();
}

// ---- items ----

void TManterPedido::PersistirItemPedidoTemp(TItemPedidoTemp& i) {
  // Integration fields are forced here whatever the caller set. ValidarItemPedidoTemp then fills
  // the customer, seller and date from the stored header.
  i.numpedcli = NumeroComoTexto(i.numpedweb);
  i.numpedrca = i.numpedweb;
  i.tipointegracao = "W";
  i.integradora = kIntegradora;
  ValidarItemPedidoTemp(i);
  TItensPedidoTempDAO(FConexaoBancoDados).Inserir(i);
}

void TManterPedido::ValidarItemPedidoTemp(TItemPedidoTemp& i) {
  if (i.numpedweb == 0) throw ECampoObrigatorio("numero pedido e-commerce");
  {
    ScopedQuery q(*FConexaoBancoDados);
    // Raises ESituacaoPedidoInvalida once the ERP holds the order, and ERequisicaoSemDados from
    // the lookup when nothing matches the web number.
    ExigirAguardandoImportacao(
        TPedidoDAO(FConexaoBancoDados).ObterSituacaoPedido(*q, 0, i.numpedweb));
  }
  ScopedQuery cabecalho(*FConexaoBancoDados);
  TPedidoTempDAO(FConexaoBancoDados).Selecionar(*cabecalho, i.numpedweb, i.integradora);
  if (cabecalho->IsEmpty()) throw ECabecalhoPedidoNaoCriado();
  // This runs before the field checks. With numseq 0 the item lookup drops the sequence filter, so
  // an order that already has items raises EOperacaoJaFoiRealizada rather than the missing
  // sequence number.
  if (ItemPedidoTempExiste(i)) throw EOperacaoJaFoiRealizada("inserir item do pedido");
  cabecalho->First();
  // Customer, seller and date always come from the stored header, replacing the item's own values;
  // a header holding 0 there fails the last two checks.
  i.codcli = static_cast<int32_t>(cabecalho->AsInteger("CODCLI"));
  i.codusur = static_cast<int32_t>(cabecalho->AsInteger("CODUSUR"));
  i.data = cabecalho->AsDateTime("DATA");
  if (i.codprod == 0) throw ECampoObrigatorio("código produto");
  if (i.qt == 0) throw ECampoObrigatorio("quantidade");
  if (i.pvenda == 0) throw ECampoObrigatorio("preço de venda");
  if (i.numseq == 0) throw ECampoObrigatorio("número sequência");
  if (i.codcli == 0) throw Exception("O código do cliente não foi encontrado no pedido.");
  if (i.codusur == 0) throw Exception("O código do usuário não foi encontrado no pedido.");
}

bool TManterPedido::ItemPedidoTempExiste(const TItemPedidoTemp& i) {
  ScopedQuery q(*FConexaoBancoDados);
  TItensPedidoTempDAO(FConexaoBancoDados).Selecionar(*q, i.numpedweb, i.integradora, i.numseq);
  return !q->IsEmpty();
}

// ---- confirmation ----

void TManterPedido::Importar(double pNumero_Pedido_Ecommerce) {
  TPedidoTemp p;
  // The integrator and web number identify the temporary order for the checks; codusur is the
  // seller the import procedure runs under.
  p.integradora = kIntegradora;
  p.numpedweb = pNumero_Pedido_Ecommerce;
  p.codusur = UsuarioECommerce();
  ValidarImportacao(p);
  TPackageImportarPedidoDAO(FConexaoBancoDados, p.numpedweb, p.codusur).ExecutarPackage();
}

void TManterPedido::ValidarImportacao(const TPedidoTemp& p) {
  // The checks run in this order: header, then at least one item, then the situation. A web order
  // without items never reaches the procedure.
  if (!PedidoTempExiste(p)) throw ENaoCadastrado("cabeçalho pedido temporário");
  {
    ScopedQuery q(*FConexaoBancoDados);
    TItensPedidoTempDAO(FConexaoBancoDados).Selecionar(*q, p.numpedweb, p.integradora, 0);
    if (q->IsEmpty()) throw EPedidoNaoPossuiItemVinculado();
  }
  ExigirAguardandoImportacao(TPedidoDAO(FConexaoBancoDados).ObterSituacaoPedido(0, p.numpedweb));
}

// ---- cancellation ----

void TManterPedido::Cancelar(double pNumero_Pedido_Kelvora, double pNumero_Pedido_Ecommerce,
                             const std::string& pMotivo_Cancelamento) {
  if (pNumero_Pedido_Kelvora == 0 && pNumero_Pedido_Ecommerce == 0)
    throw EFiltroUmParametroEntradaObrigatorio();
  // A motive made only of blanks counts as missing, yet the untrimmed text is what gets recorded.
  if (Aparado(pMotivo_Cancelamento).empty()) throw ECampoObrigatorio("Motivo do Cancelamento");

  TPedidoDAO pedido_dao(FConexaoBancoDados);
  TCancelamentoDAO cancelamento_dao(FConexaoBancoDados);
  // q stays open after the lookup so that the branches below can read NUMPED and NUMTRANSVENDA
  // from the first row.
  ScopedQuery q(*FConexaoBancoDados);
  const ENumStatusPedido situacao =
      pedido_dao.ObterSituacaoPedido(*q, pNumero_Pedido_Kelvora, pNumero_Pedido_Ecommerce);
  switch (situacao) {
    case ENumStatusPedido::Aguardando_Importacao:
    case ENumStatusPedido::Erro_Importacao:
    case ENumStatusPedido::Cancelado:
    case ENumStatusPedido::Devolvido:
      throw ESituacaoPedidoInvalida();
    // This case is reached for a QKPEDC row whose POSICAO ObterSituacaoPedido maps to none of
    // cancelled, returned, invoiced or temporary; such an order is deleted outright.
    case ENumStatusPedido::Aguardando_Faturamento: {
      const int32_t usuario = UsuarioECommerce();
      const double numped = q->AsFloat("NUMPED");
      // The cancellation rows and the deletion of the order stand or fall
      // together: never an order both cancelled and still present.
      Transacao transacao(*FConexaoBancoDados);
      // The header and item cancellation rows are written before the delete, while the order and
      // its items are still present.
      cancelamento_dao.InserirNFCAN(numped, TConexaoBancoDados::kCodRotina, usuario,
                                    pMotivo_Cancelamento, kDescricaoCancelamento);
      cancelamento_dao.InserirNFCANItens(numped, usuario, pMotivo_Cancelamento,
                                         kDescricaoCancelamento);
      pedido_dao.Deletar(numped, true);
      transacao.Commit();
      return;
    }
    case ENumStatusPedido::Faturado:
    case ENumStatusPedido::Despachado:
    case ENumStatusPedido::Entrega_Efetuada: {
      UsuarioECommerce();  // must exist, though the procedure does not take it
      // The sale transaction comes from the same first row. CancelarNota reports a refusal by
      // returning false with its text in mensagem, which becomes the exception message.
      const double transacao_venda = q->AsFloat("NUMTRANSVENDA");
      std::string mensagem;
      if (!cancelamento_dao.CancelarNota("SUPERVISOR", transacao_venda, pMotivo_Cancelamento,
                                         mensagem))
        throw ERetornoPackageCancelamento(mensagem);
      return;
    }
  }
  throw ERequisicaoSemDados();
}

}  // namespace qk
