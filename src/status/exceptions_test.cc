/*
 * Checks the status translator end to end. Each case throws from a lambda, catches the exception,
 * hands std::current_exception() to TGerenciadorExecaoBase, and then compares the record's code
 * and message. The first test covers every handled exception, trying the argument-taking ones on
 * sample text. The second covers plain failures: their -99 message and how inner exceptions are
 * followed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "status/exceptions.h"
#include "status/gerenciador_execao.h"

namespace qk {
namespace {

// One row of the table: the throwing action, and the code and message the record must end up with.
struct Case {
  std::function<void()> raise;
  int32_t codigo;
  const char* mensagem;
};

// Builds a fresh record (code 0, "OK") and returns it. If raise does not throw, the record comes
// back unchanged, so a lambda that forgot to throw fails on the code comparison.
TRequisicao translate(const std::function<void()>& raise) {
  TRequisicao r;
  try {
    raise();
  } catch (...) {
    // current_exception() must be taken inside the catch block, while the exception is still
    // active.
    TGerenciadorExecaoBase(&r).TratarExecao(std::current_exception());
  }
  return r;
}

TEST(StatusFamily, EveryCodeAndMessage) {
  // ENaoCadastrado appears with several arguments to pin down the case rule of capitalize_ascii. A
  // lower-case first letter is raised, upper-case later letters are lowered, and a non-ASCII first
  // letter is kept. An empty argument leaves only the leading space of the fixed suffix.
  const Case cases[] = {
      {[] { throw EArquivoInicializacaoNaoExiste(); }, 1, "O arquivo de inicialização não existe."},
      {[] { throw EArquivoInicializacaoForaPadrao(); }, 2,
       "O arquivo de inicialização esta fora do padrão."},
      {[] { throw EServidorBancoNaoInformado(); }, 3, "O servidor não foi informado."},
      {[] { throw EUsuarioBancoNaoInformado(); }, 4, "O usuário do banco não foi informado."},
      {[] { throw ESenhaBancoNaoInformada(); }, 5, "A senha do banco não foi informada."},
      {[] { throw EErroAuteticacaoBancoDadosInvalidos(); }, 6,
       "Login incorreto no banco de dados! Motivo: Usuario/senha inválida."},
      {[] { throw ERequisicaoSemDados(); }, 7, "A requisição não possui dados para o filtro."},
      {[] { throw EFiltroFilialNaoInformada(); }, 8,
       "O filtro de filial não foi informado(Filtro obrigatório)."},
      {[] { throw EFiltroMaisDeUmPedidoRetornado(); }, 9,
       "Foi retornado mais de um pedido. O número do pedido deverá ser único."},
      {[] { throw EParametroRegiaoECommerceNaoCriado(); }, 10,
       "O parâmetro \"2832 - REGIAOECOMMERCE\" que informa a região do e-commmerce não foi "
       "criado. Por favor executar a criação de parâmetros da rotina 132 na rotina 560."},
      {[] { throw EParametroRegiaoECommerceNaoInformado(); }, 11,
       "Parâmetro obrigatório \"2832 - REGIAOECOMMERCE\" não foi informado na rotina 132."},
      {[] { throw EParametroFilialECommerceNaoCriado(); }, -12,
       "O parâmetro \"2831 - ECOMMERCE\" que informa se a filial é um e-commmerce não foi "
       "criado. Por favor executar a criação de parâmetros da rotina 132 na rotina 560."},
      {[] { throw EFiltroUmParametroEntradaObrigatorio(); }, 13,
       "É obrigatório a informação de um dos parâmetros de entrada."},
      {[] { throw EPostagemNaoInformada(); }, 14,
       "O código da postagem não foi informado para este pedido."},
      {[] { throw EParametroPercQtDispECommerceNaoCriada(); }, 15,
       "O parâmetro \"2829 - PERCQUANTDISPONIVELECOMMERCE\" que informa o percentual da "
       "quantidade disponível para o e-commmerce não foi criado. Por favor executar a criação "
       "de parâmetros da rotina 132 na rotina 560."},
      {[] { throw ECodigoRetornoNaoCadastrado("77"); }, 16,
       "O código de retorno da package de importação de pedidos não foi cadastrado. O código "
       "é: 77"},
      {[] { throw ECodigoCobrancaPadraoNaoInformado(); }, 17,
       "Os parâmetros \"1254 - CODCOBINICIALPF\" e \"2444 - CODCOBINICIALPF\" que representam "
       "o código de cobrança incial não foi informado."},
      {[] { throw ECampoObrigatorio("Nome"); }, 19, "É obrigatório informar o parâmetro \"Nome\"."},
      {[] { throw EParametroUsuarioECommerceNaoCriada(); }, 20,
       "O parâmetro \"2836 - USUARIOECOMMERCE\" que representa o usuário(RCA) do e-commerce não "
       "foi criado."},
      {[] { throw ESituacaoPedidoInvalida(); }, 21, "Pedido em situação inválida para a operação."},
      {[] { throw ERetornoPackageCancelamento("ja faturado"); }, 22,
       "A operação de cancelamento não foi realizada. Motivos: ja faturado"},
      {[] { throw EOperacaoJaFoiRealizada("Confirmar"); }, 23,
       "Esta operação \"Confirmar\" foi realizada anteriormente."},
      {[] { throw ENaoCadastrado("cabeçalho pedido temporário"); }, 24,
       "Cabeçalho pedido temporário não cadastrado(a)."},
      {[] { throw ENaoCadastrado("Nota venda"); }, 24, "Nota venda não cadastrado(a)."},
      {[] { throw ENaoCadastrado("ÁREA"); }, 24, "Área não cadastrado(a)."},
      {[] { throw ENaoCadastrado("cLIENTE"); }, 24, "Cliente não cadastrado(a)."},
      {[] { throw ENaoCadastrado(""); }, 24, " não cadastrado(a)."},
      {[] { throw ECabecalhoPedidoNaoCriado(); }, 25,
       "O cabeçalho do pedido temporário não foi criado."},
      {[] { throw EPedidoNaoPossuiItemVinculado(); }, 26, "O pedido não possui item vinculado."},
      {[] { throw ECampoClienteNaoInformado("CEP"); }, 27,
       "O campo \"CEP\" não foi informado, ele é obrigatório."},
      {[] { throw EPedidoSemDocEletronico(); }, 28,
       "Não foi gerado documento eletronico para este pedido."},
  };
  // Every case runs even after a mismatch, because EXPECT_EQ does not stop the test. The expected
  // message is streamed with the code check to show which case failed.
  for (const Case& c : cases) {
    const TRequisicao r = translate(c.raise);
    EXPECT_EQ(r.Codigo, c.codigo) << c.mensagem;
    EXPECT_EQ(r.Mensagem, c.mensagem);
  }
}

// A plain failure that reports "EOraError" through class_name(). It shows that the -99 message
// quotes the overridden name rather than the C++ type name.
class FakeOraError : public Exception {
 public:
  using Exception::Exception;
  const char* class_name() const noexcept override { return "EOraError"; }
};

// Unhandled messages end with an empty StackTrace field after a carriage return, because the
// translator appends that label with nothing after it.
TEST(StatusTranslator, UnhandledFailuresQuoteTheInnermostException) {
  EXPECT_EQ(translate([] { throw Exception("Login incorreto"); }).Mensagem,
            "O erro não foi tratado. Motivo do erro: Login incorreto (Classe tipo: Exception) "
            "\rStackTrace: ");
  const TRequisicao ora = translate(
      [] { throw FakeOraError("ORA-00001: unique constraint (QK.PK) violated"); });
  EXPECT_EQ(ora.Codigo, -99);
  EXPECT_EQ(ora.Mensagem,
            "O erro não foi tratado. Motivo do erro: ORA-00001: unique constraint (QK.PK) "
            "violated (Classe tipo: EOraError) \rStackTrace: ");
  // The outer exception wraps a database error: the innermost one is quoted.
  const TRequisicao wrapped = translate([] {
    // The outer message "outer" never appears: the translator follows inner() and quotes only the
    // end of the chain.
    throw Exception("outer", std::make_exception_ptr(FakeOraError("ORA-01722: invalid number")));
  });
  EXPECT_EQ(wrapped.Mensagem,
            "O erro não foi tratado. Motivo do erro: ORA-01722: invalid number (Classe tipo: "
            "EOraError) \rStackTrace: ");
  // A handled exception wrapped in a plain one is not recognised as handled.
  const TRequisicao inner_handled = translate(
      [] { throw Exception("x", std::make_exception_ptr(ERequisicaoSemDados())); });
  // The translator tests only the outermost object for ExceptionTratada. A handled exception
  // reached only through inner() therefore gets -99, and the chain walk quotes it as the reason.
  EXPECT_EQ(inner_handled.Codigo, -99);
}

}  // namespace
}  // namespace qk
