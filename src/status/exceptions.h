// The failure family of the service.
//
// `Exception` is the plain failure (reported with code -99 and the class name
// "Exception"); subclasses name themselves through class_name() so that the
// status translator can quote them. `ExceptionTratada` and its subclasses are
// the handled failures: each carries a fixed code and a Portuguese message
// composed when it is constructed.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace qk {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), inner_(std::move(inner)) {}
  // The type name written into -99 messages.
  virtual const char* class_name() const noexcept { return "Exception"; }
  // The exception this one wraps, if any.
  const std::exception_ptr& inner() const noexcept { return inner_; }

 private:
  std::exception_ptr inner_;
};

class ExceptionTratada : public Exception {
 public:
  int32_t Codigo() const noexcept { return codigo_; }
  const char* class_name() const noexcept override { return class_name_; }

 protected:
  ExceptionTratada(int32_t codigo, const char* class_name, const std::string& message)
      : Exception(message), codigo_(codigo), class_name_(class_name) {}

 private:
  int32_t codigo_;
  const char* class_name_;
};

#define QK_HANDLED_EXCEPTION(NAME)                                   \
  class NAME : public ExceptionTratada {                             \
   public:                                                           \
    NAME();                                                          \
  };
#define QK_HANDLED_EXCEPTION_ARG(NAME, FIELD)                        \
  class NAME : public ExceptionTratada {                             \
   public:                                                           \
    explicit NAME(const std::string& arg);                           \
    const std::string& FIELD() const noexcept { return FIELD##_; }   \
                                                                     \
   private:                                                          \
    std::string FIELD##_;                                            \
  };

QK_HANDLED_EXCEPTION(EArquivoInicializacaoNaoExiste)
QK_HANDLED_EXCEPTION(EArquivoInicializacaoForaPadrao)
QK_HANDLED_EXCEPTION(EServidorBancoNaoInformado)
QK_HANDLED_EXCEPTION(EUsuarioBancoNaoInformado)
QK_HANDLED_EXCEPTION(ESenhaBancoNaoInformada)
QK_HANDLED_EXCEPTION(EErroAuteticacaoBancoDadosInvalidos)
QK_HANDLED_EXCEPTION(ERequisicaoSemDados)
QK_HANDLED_EXCEPTION(EFiltroFilialNaoInformada)
QK_HANDLED_EXCEPTION(EFiltroMaisDeUmPedidoRetornado)
QK_HANDLED_EXCEPTION(EParametroRegiaoECommerceNaoCriado)
QK_HANDLED_EXCEPTION(EParametroRegiaoECommerceNaoInformado)
QK_HANDLED_EXCEPTION(EParametroFilialECommerceNaoCriado)
QK_HANDLED_EXCEPTION(EFiltroUmParametroEntradaObrigatorio)
QK_HANDLED_EXCEPTION(EPostagemNaoInformada)
QK_HANDLED_EXCEPTION(EParametroPercQtDispECommerceNaoCriada)
QK_HANDLED_EXCEPTION_ARG(ECodigoRetornoNaoCadastrado, FCodigoRetorno)
QK_HANDLED_EXCEPTION(ECodigoCobrancaPadraoNaoInformado)
QK_HANDLED_EXCEPTION_ARG(ECampoObrigatorio, FCampo)
QK_HANDLED_EXCEPTION(EParametroUsuarioECommerceNaoCriada)
QK_HANDLED_EXCEPTION(ESituacaoPedidoInvalida)
QK_HANDLED_EXCEPTION_ARG(ERetornoPackageCancelamento, FMotivo)
QK_HANDLED_EXCEPTION_ARG(EOperacaoJaFoiRealizada, FOperacao)
QK_HANDLED_EXCEPTION_ARG(ENaoCadastrado, FCampo)
QK_HANDLED_EXCEPTION(ECabecalhoPedidoNaoCriado)
QK_HANDLED_EXCEPTION(EPedidoNaoPossuiItemVinculado)
QK_HANDLED_EXCEPTION_ARG(ECampoClienteNaoInformado, FCampo)
QK_HANDLED_EXCEPTION(EPedidoSemDocEletronico)

#undef QK_HANDLED_EXCEPTION
#undef QK_HANDLED_EXCEPTION_ARG

}  // namespace qk
