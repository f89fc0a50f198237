// Brands: the query of QK_Marca.Pesquisar.
#pragma once

#include <cstdint>

#include "contract/types/hierarquia.h"

namespace qk::catalog {

// Every brand, or the one whose code is `pCodMarca` (0: no filter), in the
// database's own order; inactive brands too. `ativo` is true exactly when
// ATIVO is "S" (NULL reads as "S").
void PesquisarMarca(TResultadoMarca& resultado, int32_t pCodMarca);

}  // namespace qk::catalog
