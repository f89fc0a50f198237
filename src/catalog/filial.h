// Branch queries. CEP and CGC come back without '-', '.', '/' and blanks.
#pragma once

#include <string>

#include "contract/types/filial.h"

namespace qk::catalog::filial {

// Raises EParametroFilialECommerceNaoCriado when no branch has the ECOMMERCE
// setting; its value is not looked at.
void VerificarParametroFilialECommerce(TResultadoFilial& r);

// The branches whose ECOMMERCE setting is 'S' (only the given one when a
// code is sent), by code.
void Pesquisar(TResultadoFilial& r, const std::string& pCodigo_Filial);
// One branch by its code, whether or not it sells on line; never '99' (the
// ERP's code for the settings of every branch). An empty code finds nothing.
void PesquisarOutros(TResultadoFilial& r, const std::string& pCodigo_Filial);

}  // namespace qk::catalog::filial
