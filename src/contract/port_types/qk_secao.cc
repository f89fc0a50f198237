// QK_Secao: sections.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/hierarquia.h"

namespace qk {

// Built once, on the first call, into a function-local static, then returned by reference.
const PortType& port_type_QK_Secao() {
  static const PortType port = [] {
    PortType p{"QK_Secao", "uQKSecaoIntf", {}};
    p.operations.push_back(planned_op<TResultadoSecao, int32_t, int32_t, std::string>(
        "Pesquisar", {"Codigo_Departamento", "Codigo_Secao", "Descricao_Secao"}));
    // The same department code, section code and description as Pesquisar, under a second name.
    p.operations.push_back(planned_op<TResultadoSecao, int32_t, int32_t, std::string>(
        "PesquisarEcommerce", {"Codigo_Departamento", "Codigo_Secao", "Descricao_Secao"}));
    return p;
  }();
  return port;
}

}  // namespace qk
