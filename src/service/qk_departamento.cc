// QK_Departamento: departments.
#include <cstdint>
#include <string>

#include "catalog/hierarquia.h"
#include "service/port_types.h"

namespace qk {

// Builds once, on the first call, the QK_Departamento port with two department queries that take
// the same code and description names. They differ only in calling the plain or the e-commerce
// catalog::departamento function, and later calls return the same object.
const PortType& port_type_QK_Departamento() {
  static const PortType port = [] {
    PortType p{"QK_Departamento", "uQKDepartamentoIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &catalog::departamento::Pesquisar,
                                    {"Codigo_Departamento", "Descricao_Departamento"}));
    p.operations.push_back(query_op("PesquisarEcommerce",
                                    &catalog::departamento::PesquisarEcommerce,
                                    {"Codigo_Departamento", "Descricao_Departamento"}));
    return p;
  }();
  return port;
}

}  // namespace qk
