// QK_Secao: sections.
#include <cstdint>
#include <string>

#include "catalog/hierarquia.h"
#include "service/port_types.h"

namespace qk {

// Builds once the QK_Secao port with two section queries taking the department code, section code
// and description. They differ only in calling the plain or the e-commerce catalog::secao
// function.
const PortType& port_type_QK_Secao() {
  static const PortType port = [] {
    PortType p{"QK_Secao", "uQKSecaoIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &catalog::secao::Pesquisar,
                                    {"Codigo_Departamento", "Codigo_Secao", "Descricao_Secao"}));
    p.operations.push_back(query_op("PesquisarEcommerce", &catalog::secao::PesquisarEcommerce,
                                    {"Codigo_Departamento", "Codigo_Secao", "Descricao_Secao"}));
    return p;
  }();
  return port;
}

}  // namespace qk
