// QK_SubCategoria: subcategories.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/hierarquia.h"

namespace qk {

// Built once, on the first call; later calls return the same static port.
const PortType& port_type_QK_SubCategoria() {
  static const PortType port = [] {
    PortType p{"QK_SubCategoria", "uQKSubCategoriaIntf", {}};
    // Three int32_t codes and then the description string, paired with the names by position.
    p.operations.push_back(
        planned_op<TResultadoSubCategoria, int32_t, int32_t, int32_t, std::string>(
            "Pesquisar",
            {"Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Descricao_SubCategoria"}));
    // An identical parameter list to Pesquisar; only the name differs.
    p.operations.push_back(
        planned_op<TResultadoSubCategoria, int32_t, int32_t, int32_t, std::string>(
            "PesquisarEcommerce",
            {"Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Descricao_SubCategoria"}));
    return p;
  }();
  return port;
}

}  // namespace qk
