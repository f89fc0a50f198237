// The ERP's e-commerce settings in QKPARAMFILIAL, looked up by name in every
// branch at once (the catalogue's checks ask whether a setting exists at all).
#pragma once

#include <optional>

#include "db/connection.h"
#include "db/value.h"

namespace qk::catalog {

enum class ParametroECommerce {
  kPercQuantDisponivel,  // PERCQUANTDISPONIVELECOMMERCE: share of free stock offered
  kRegiao,               // REGIAOECOMMERCE: the shop's price region
  kFilial,               // ECOMMERCE: 'S' for a branch that sells on line
};

// The VALOR of the first row named `nome`, in the database's order (NULL when
// that row's VALOR is null); nullopt when no branch has the setting. The name
// is written into the statement as a literal: it comes from this enumeration,
// never from a caller.
std::optional<db::Value> PrimeiroValorParametro(IConfigurarConexoes& conexao,
                                                ParametroECommerce nome);

}  // namespace qk::catalog
