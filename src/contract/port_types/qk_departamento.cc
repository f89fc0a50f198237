// QK_Departamento: departments.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/hierarquia.h"

namespace qk {

// Built once, on the first call, into a function-local static and returned by reference
// afterwards.
const PortType& port_type_QK_Departamento() {
  static const PortType port = [] {
    PortType p{"QK_Departamento", "uQKDepartamentoIntf", {}};
    p.operations.push_back(planned_op<TResultadoDepartamento, int32_t, std::string>(
        "Pesquisar", {"Codigo_Departamento", "Descricao_Departamento"}));
    // The same two parameters as Pesquisar, code then description, under a second name.
    p.operations.push_back(planned_op<TResultadoDepartamento, int32_t, std::string>(
        "PesquisarEcommerce", {"Codigo_Departamento", "Descricao_Departamento"}));
    return p;
  }();
  return port;
}

}  // namespace qk
