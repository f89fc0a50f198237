// QK_Categoria: categories.
#include <cstdint>
#include <string>

#include "catalog/hierarquia.h"
#include "service/port_types.h"

namespace qk {

// Builds, on the first call only, the QK_Categoria port with two category queries, Pesquisar and
// PesquisarEcommerce. Both pass the same three wire names to the matching catalog::categoria
// function, and every later call returns that one object.
const PortType& port_type_QK_Categoria() {
  static const PortType port = [] {
    PortType p{"QK_Categoria", "uQKCategoriaIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &catalog::categoria::Pesquisar,
                                    {"Codigo_Secao", "Codigo_Categoria", "Descricao_Categoria"}));
    p.operations.push_back(query_op("PesquisarEcommerce", &catalog::categoria::PesquisarEcommerce,
                                    {"Codigo_Secao", "Codigo_Categoria", "Descricao_Categoria"}));
    return p;
  }();
  return port;
}

}  // namespace qk
