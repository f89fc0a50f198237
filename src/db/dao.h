// Base of the data access objects: holds the call's connection for the
// object's lifetime.
#pragma once

#include <memory>

#include "db/connection.h"

namespace qk {

class TDAO {
 public:
  explicit TDAO(std::shared_ptr<IConfigurarConexoes> pConexaoBancoDados)
      : FConexaoBancoDados(std::move(pConexaoBancoDados)) {}
  virtual ~TDAO() = default;
  TDAO(const TDAO&) = delete;
  TDAO& operator=(const TDAO&) = delete;

 protected:
  const std::shared_ptr<IConfigurarConexoes> FConexaoBancoDados;
};

}  // namespace qk
