// QK_Estoque: stock per branch. Every operation needs a branch, checked
// before any database access.
#include <cstdint>
#include <string>

#include "catalog/estoque.h"
#include "service/port_types.h"

namespace qk {

// Builds once the QK_Estoque port, whose four stock queries each pair wire names led by
// Codigo_Filial with a catalog::estoque function and a VerificarFilial check. The using directive
// sits inside the lambda, so the bare names resolve there without leaking into qk.
const PortType& port_type_QK_Estoque() {
  static const PortType port = [] {
    using namespace catalog::estoque;
    PortType p{"QK_Estoque", "uQKEstoqueIntf", {}};
    p.operations.push_back(
        query_op("ObterTotalEstoque", &ObterTotalEstoque, {"Codigo_Filial"}, &VerificarFilial<>));
    p.operations.push_back(query_op("Pesquisar", &Pesquisar, {"Codigo_Filial", "Codigo_Produto"},
                                    &VerificarFilial<int32_t>));
    p.operations.push_back(query_op("PesquisarOutros", &PesquisarOutros,
                                    {"Codigo_Filial", "Codigo_Produto"},
                                    &VerificarFilial<int32_t>));
    // The check's template arguments match, in count, the names after Codigo_Filial: none for the
    // total, one for Codigo_Produto, and three here for Codigo_Produto, pde and pate.
    p.operations.push_back(query_op("PesquisarPaginacao", &PesquisarPaginacao,
                                    {"Codigo_Filial", "Codigo_Produto", "pde", "pate"},
                                    &VerificarFilial<int32_t, int32_t, int32_t>));
    return p;
  }();
  return port;
}

}  // namespace qk
