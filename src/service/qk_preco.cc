// QK_Preco: sale prices.
#include <cstdint>
#include <string>

#include "catalog/preco.h"
#include "service/port_types.h"

namespace qk {

// Builds once the QK_Preco port with four price queries, each a catalog::preco function reached
// through the lambda-local using directive. Each query adds filters to the one before: product,
// then region, then branch, then Codigo_Cliente and Codigo_Cliente_ECommerce together. The names
// list therefore grows by position and never reorders.
const PortType& port_type_QK_Preco() {
  static const PortType port = [] {
    using namespace catalog::preco;
    PortType p{"QK_Preco", "uQKPrecoIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &Pesquisar, {"Codigo_Produto"}));
    p.operations.push_back(
        query_op("PesquisarPorRegiao", &PesquisarPorRegiao, {"Codigo_Produto", "Numero_Regiao"}));
    p.operations.push_back(query_op("PesquisarPorRegiaoPorFilial", &PesquisarPorRegiaoPorFilial,
                                    {"Codigo_Produto", "Numero_Regiao", "Codigo_Filial"}));
    p.operations.push_back(query_op("PesquisarPorRegiaoPorFilialPorCliente",
                                    &PesquisarPorRegiaoPorFilialPorCliente,
                                    {"Codigo_Produto", "Numero_Regiao", "Codigo_Filial",
                                     "Codigo_Cliente", "Codigo_Cliente_ECommerce"}));
    return p;
  }();
  return port;
}

}  // namespace qk
