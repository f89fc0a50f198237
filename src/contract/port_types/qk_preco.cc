// QK_Preco: sale prices.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/preco.h"

namespace qk {

// Built once, on the first call; later calls return the same static port.
const PortType& port_type_QK_Preco() {
  static const PortType port = [] {
    PortType p{"QK_Preco", "uQKPrecoIntf", {}};
    p.operations.push_back(planned_op<TResultadoPreco, int32_t>("Pesquisar", {"Codigo_Produto"}));
    // Each operation extends the previous one's list, keeping its order: by one parameter here and
    // the next, and by two in the last.
    p.operations.push_back(planned_op<TResultadoPreco, int32_t, int32_t>(
        "PesquisarPorRegiao", {"Codigo_Produto", "Numero_Regiao"}));
    p.operations.push_back(planned_op<TResultadoPreco, int32_t, int32_t, std::string>(
        "PesquisarPorRegiaoPorFilial", {"Codigo_Produto", "Numero_Regiao", "Codigo_Filial"}));
    // Codigo_Cliente is an int32_t but Codigo_Cliente_ECommerce is a double, going by position in
    // the type list.
    p.operations.push_back(
        planned_op<TResultadoPreco, int32_t, int32_t, std::string, int32_t, double>(
            "PesquisarPorRegiaoPorFilialPorCliente",
            {"Codigo_Produto", "Numero_Regiao", "Codigo_Filial", "Codigo_Cliente",
             "Codigo_Cliente_ECommerce"}));
    return p;
  }();
  return port;
}

}  // namespace qk
