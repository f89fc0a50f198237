// Writes any caught exception into a status record.
#pragma once

#include <exception>

#include "status/requisicao.h"

namespace qk {

class TGerenciadorExecaoBase {
 public:
  // Does not own the record; it belongs to the call's result object.
  explicit TGerenciadorExecaoBase(TRequisicao* pStatusRetorno) : FStatusRetorno(pStatusRetorno) {}
  TGerenciadorExecaoBase(const TGerenciadorExecaoBase&) = delete;
  TGerenciadorExecaoBase& operator=(const TGerenciadorExecaoBase&) = delete;

  // Never throws, whatever the exception object.
  void TratarExecao(const std::exception_ptr& e) noexcept;

 private:
  TRequisicao* FStatusRetorno;
};

}  // namespace qk
