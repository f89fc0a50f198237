// QK_SubCategoria: subcategories.
#include <cstdint>
#include <string>

#include "catalog/hierarquia.h"
#include "service/port_types.h"

namespace qk {

// Builds once the QK_SubCategoria port with two subcategory queries taking section, category and
// subcategory codes plus a description. The plain and e-commerce variants share these names and
// differ only in the catalog::subcategoria function they call.
const PortType& port_type_QK_SubCategoria() {
  static const PortType port = [] {
    PortType p{"QK_SubCategoria", "uQKSubCategoriaIntf", {}};
    p.operations.push_back(query_op(
        "Pesquisar", &catalog::subcategoria::Pesquisar,
        {"Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Descricao_SubCategoria"}));
    p.operations.push_back(query_op(
        "PesquisarEcommerce", &catalog::subcategoria::PesquisarEcommerce,
        {"Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Descricao_SubCategoria"}));
    return p;
  }();
  return port;
}

}  // namespace qk
