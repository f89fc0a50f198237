// QK_Filial: branches that sell on line.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/filial.h"

namespace qk {

// Built once, on the first call, into a static and returned by reference.
const PortType& port_type_QK_Filial() {
  static const PortType port = [] {
    PortType p{"QK_Filial", "uQKFilialIntf", {}};
    // Both operations take only the branch code, as a string.
    p.operations.push_back(
        planned_op<TResultadoFilial, std::string>("Pesquisar", {"Codigo_Filial"}));
    p.operations.push_back(
        planned_op<TResultadoFilial, std::string>("PesquisarOutros", {"Codigo_Filial"}));
    return p;
  }();
  return port;
}

}  // namespace qk
