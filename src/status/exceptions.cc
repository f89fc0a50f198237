/*
 * Defines the constructors of the handled exceptions declared in the header, each passing a fixed
 * code, its own class name and a message to ExceptionTratada. Two macros build them: one for a
 * message fixed at compile time, and one for a message built from a single text argument that is
 * also kept in a named field. The status translator copies the code and what() into the status
 * record, so these strings are exactly what callers receive.
 */
#include "status/exceptions.h"

namespace qk {
namespace {

// Case conversion on plain ASCII letters only: accented letters pass unchanged.
std::string capitalize_ascii(const std::string& s) {
  // The first character is raised to upper case and every later one is lowered, so "cLIENTE"
  // becomes "Cliente" and "ÁREA" becomes "Área". An empty string skips the loop and comes back
  // empty.
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (i == 0) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

}  // namespace

// #NAME turns the class name into a string literal, which has static storage, so the const char*
// kept by ExceptionTratada stays valid for the life of the program.
#define QK_DEFINE(NAME, CODE, MESSAGE) \
  NAME::NAME() : ExceptionTratada(CODE, #NAME, MESSAGE) {}
// MESSAGE_EXPR is evaluated in the base initializer, before FIELD##_ is initialized, so it must
// use the parameter arg and not the field. FIELD##_ pastes an underscore onto the accessor name,
// so FCampo gives FCampo_.
#define QK_DEFINE_ARG(NAME, FIELD, CODE, MESSAGE_EXPR) \
  NAME::NAME(const std::string& arg) : ExceptionTratada(CODE, #NAME, MESSAGE_EXPR), FIELD##_(arg) {}

// The status family test checks each code and message below word for word, so changing one means
// changing its test case too.
QK_DEFINE(EArquivoInicializacaoNaoExiste, 1, "O arquivo de inicialização não existe.")
QK_DEFINE(EArquivoInicializacaoForaPadrao, 2, "O arquivo de inicialização esta fora do padrão.")
QK_DEFINE(EServidorBancoNaoInformado, 3, "O servidor não foi informado.")
QK_DEFINE(EUsuarioBancoNaoInformado, 4, "O usuário do banco não foi informado.")
QK_DEFINE(ESenhaBancoNaoInformada, 5, "A senha do banco não foi informada.")
QK_DEFINE(EErroAuteticacaoBancoDadosInvalidos, 6,
          "Login incorreto no banco de dados! Motivo: Usuario/senha inválida.")
QK_DEFINE(ERequisicaoSemDados, 7, "A requisição não possui dados para o filtro.")
QK_DEFINE(EFiltroFilialNaoInformada, 8, "O filtro de filial não foi informado(Filtro obrigatório).")
QK_DEFINE(EFiltroMaisDeUmPedidoRetornado, 9,
          "Foi retornado mais de um pedido. O número do pedido deverá ser único.")
QK_DEFINE(EParametroRegiaoECommerceNaoCriado, 10,
          "O parâmetro \"2832 - REGIAOECOMMERCE\" que informa a região do e-commmerce não foi "
          "criado. Por favor executar a criação de parâmetros da rotina 132 na rotina 560.")
QK_DEFINE(EParametroRegiaoECommerceNaoInformado, 11,
          "Parâmetro obrigatório \"2832 - REGIAOECOMMERCE\" não foi informado na rotina 132.")
QK_DEFINE(EParametroFilialECommerceNaoCriado, -12,
          "O parâmetro \"2831 - ECOMMERCE\" que informa se a filial é um e-commmerce não foi "
          "criado. Por favor executar a criação de parâmetros da rotina 132 na rotina 560.")
QK_DEFINE(EFiltroUmParametroEntradaObrigatorio, 13,
          "É obrigatório a informação de um dos parâmetros de entrada.")
QK_DEFINE(EPostagemNaoInformada, 14, "O código da postagem não foi informado para este pedido.")
QK_DEFINE(EParametroPercQtDispECommerceNaoCriada, 15,
          "O parâmetro \"2829 - PERCQUANTDISPONIVELECOMMERCE\" que informa o percentual da "
          "quantidade disponível para o e-commmerce não foi criado. Por favor executar a criação "
          "de parâmetros da rotina 132 na rotina 560.")
QK_DEFINE_ARG(ECodigoRetornoNaoCadastrado, FCodigoRetorno, 16,
              "O código de retorno da package de importação de pedidos não foi cadastrado. O "
              "código é: " + arg)
QK_DEFINE(ECodigoCobrancaPadraoNaoInformado, 17,
          "Os parâmetros \"1254 - CODCOBINICIALPF\" e \"2444 - CODCOBINICIALPF\" que representam "
          "o código de cobrança incial não foi informado.")
QK_DEFINE_ARG(ECampoObrigatorio, FCampo, 19, "É obrigatório informar o parâmetro \"" + arg + "\".")
QK_DEFINE(EParametroUsuarioECommerceNaoCriada, 20,
          "O parâmetro \"2836 - USUARIOECOMMERCE\" que representa o usuário(RCA) do e-commerce "
          "não foi criado.")
QK_DEFINE(ESituacaoPedidoInvalida, 21, "Pedido em situação inválida para a operação.")
QK_DEFINE_ARG(ERetornoPackageCancelamento, FMotivo, 22,
              "A operação de cancelamento não foi realizada. Motivos: " + arg)
QK_DEFINE_ARG(EOperacaoJaFoiRealizada, FOperacao, 23,
              "Esta operação \"" + arg + "\" foi realizada anteriormente.")
QK_DEFINE_ARG(ENaoCadastrado, FCampo, 24, capitalize_ascii(arg) + " não cadastrado(a).")
QK_DEFINE(ECabecalhoPedidoNaoCriado, 25, "O cabeçalho do pedido temporário não foi criado.")
QK_DEFINE(EPedidoNaoPossuiItemVinculado, 26, "O pedido não possui item vinculado.")
QK_DEFINE_ARG(ECampoClienteNaoInformado, FCampo, 27,
              "O campo \"" + arg + "\" não foi informado, ele é obrigatório.")
QK_DEFINE(EPedidoSemDocEletronico, 28, "Não foi gerado documento eletronico para este pedido.")

}  // namespace qk
