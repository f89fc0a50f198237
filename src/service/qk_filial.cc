// QK_Filial: branches that sell on line.
#include <cstdint>
#include <string>

#include "catalog/filial.h"
#include "service/port_types.h"

namespace qk {

// Builds once the QK_Filial port with two branch queries, Pesquisar and PesquisarOutros. Both take
// only Codigo_Filial and pass it to catalog::filial.
const PortType& port_type_QK_Filial() {
  static const PortType port = [] {
    PortType p{"QK_Filial", "uQKFilialIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &catalog::filial::Pesquisar, {"Codigo_Filial"}));
    p.operations.push_back(
        query_op("PesquisarOutros", &catalog::filial::PesquisarOutros, {"Codigo_Filial"}));
    return p;
  }();
  return port;
}

}  // namespace qk
