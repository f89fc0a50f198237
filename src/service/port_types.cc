/*
 * Builds the list of the eleven port types once, on the first call, in a static vector kept for
 * the program's life. Its order is the registration order.
 */
#include "service/port_types.h"

namespace qk {

const std::vector<const PortType*>& registered_port_types() {
  static const std::vector<const PortType*> all{
      &port_type_QK_Produto(),      &port_type_QK_Departamento(), &port_type_QK_Categoria(),
      &port_type_QK_SubCategoria(), &port_type_QK_Secao(),        &port_type_QK_Cliente(),
      &port_type_QK_Marca(),        &port_type_QK_Estoque(),      &port_type_QK_Preco(),
      &port_type_QK_Filial(),       &port_type_QK_Pedido(),
  };
  return all;
}

}  // namespace qk
