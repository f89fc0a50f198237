// QK_Estoque: stock per branch.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/estoque.h"

namespace qk {

// Built once, on the first call; later calls share the same static port.
const PortType& port_type_QK_Estoque() {
  static const PortType port = [] {
    PortType p{"QK_Estoque", "uQKEstoqueIntf", {}};
    // In every operation here the branch code is a string and the product code an int32_t.
    p.operations.push_back(
        planned_op<TResultadoEstoque, std::string>("ObterTotalEstoque", {"Codigo_Filial"}));
    p.operations.push_back(planned_op<TResultadoEstoque, std::string, int32_t>(
        "Pesquisar", {"Codigo_Filial", "Codigo_Produto"}));
    p.operations.push_back(planned_op<TResultadoEstoque, std::string, int32_t>(
        "PesquisarOutros", {"Codigo_Filial", "Codigo_Produto"}));
    // Pesquisar's two parameters, followed by the pde and pate integers.
    p.operations.push_back(planned_op<TResultadoEstoque, std::string, int32_t, int32_t, int32_t>(
        "PesquisarPaginacao", {"Codigo_Filial", "Codigo_Produto", "pde", "pate"}));
    return p;
  }();
  return port;
}

}  // namespace qk
