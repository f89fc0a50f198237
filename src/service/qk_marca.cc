// QK_Marca: brands.
#include <cstdint>
#include <string>

#include "catalog/marca.h"
#include "contract/types/hierarquia.h"
#include "service/port_types.h"

namespace qk {

// Builds once the QK_Marca port with a single brand query that takes Codigo_Marca and calls
// catalog::PesquisarMarca.
const PortType& port_type_QK_Marca() {
  static const PortType port = [] {
    PortType p{"QK_Marca", "uQKMarcaIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &catalog::PesquisarMarca, {"Codigo_Marca"}));
    return p;
  }();
  return port;
}

}  // namespace qk
