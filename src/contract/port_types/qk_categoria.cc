// QK_Categoria: categories.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/hierarquia.h"

namespace qk {

// Built once, on the first call, into a function-local static; later calls return the same port.
const PortType& port_type_QK_Categoria() {
  static const PortType port = [] {
    PortType p{"QK_Categoria", "uQKCategoriaIntf", {}};
    // Each name pairs with the type at its position: two int32_t codes, then the description text.
    p.operations.push_back(planned_op<TResultadoCategoria, int32_t, int32_t, std::string>(
        "Pesquisar", {"Codigo_Secao", "Codigo_Categoria", "Descricao_Categoria"}));
    p.operations.push_back(planned_op<TResultadoCategoria, int32_t, int32_t, std::string>(
        "PesquisarEcommerce", {"Codigo_Secao", "Codigo_Categoria", "Descricao_Categoria"}));
    return p;
  }();
  return port;
}

}  // namespace qk
