// The eleven port types, each declared in its own file as the table of its
// operations. registered_port_types() lists them in registration order.
#pragma once

#include <vector>

#include "contract/operation.h"

namespace qk {

const PortType& port_type_QK_Produto();
const PortType& port_type_QK_Departamento();
const PortType& port_type_QK_Categoria();
const PortType& port_type_QK_SubCategoria();
const PortType& port_type_QK_Secao();
const PortType& port_type_QK_Cliente();
const PortType& port_type_QK_Marca();
const PortType& port_type_QK_Estoque();
const PortType& port_type_QK_Preco();
const PortType& port_type_QK_Filial();
const PortType& port_type_QK_Pedido();

// The eleven port types in registration order.
const std::vector<const PortType*>& registered_port_types();

}  // namespace qk
