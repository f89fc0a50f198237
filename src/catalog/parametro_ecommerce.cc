/*
 * Reads one e-commerce setting from QKPARAMFILIAL by adding a fixed literal name line for the
 * chosen enumerator, then returns the first row's VALOR.
 */
#include "catalog/parametro_ecommerce.h"

namespace qk::catalog {
namespace {

const char* LinhaDoNome(ParametroECommerce nome) {
  switch (nome) {
    case ParametroECommerce::kPercQuantDisponivel:
      return "AND PARAMETROREGIAOECOMMERCE.NOME LIKE 'PERCQUANTDISPONIVELECOMMERCE'";
    case ParametroECommerce::kRegiao:
      return "AND PARAMETROREGIAOECOMMERCE.NOME LIKE 'REGIAOECOMMERCE'";
    case ParametroECommerce::kFilial:
      return "AND PARAMETROREGIAOECOMMERCE.NOME LIKE 'ECOMMERCE'";
  }
  // Only a value outside the enumeration reaches this line; 'AND 1=0' matches no rows, so the
  // caller gets nullopt.
  return "AND 1=0";
}

}  // namespace

std::optional<db::Value> PrimeiroValorParametro(IConfigurarConexoes& conexao,
                                                ParametroECommerce nome) {
  ScopedQuery query(conexao);
  query->Close();
  query->Clear();
  query->Add("SELECT PARAMETROREGIAOECOMMERCE.VALOR");
  query->Add("FROM QKPARAMFILIAL PARAMETROREGIAOECOMMERCE");
  query->Add("WHERE 1=1");
  query->Add(LinhaDoNome(nome));
  query->Open();
  if (query->IsEmpty()) return std::nullopt;
  query->First();
  return query->FieldValue("VALOR");
}

}  // namespace qk::catalog
