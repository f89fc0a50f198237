// Stock queries: what each branch can sell on line.
//
// The quantity offered for a stock row is
//   (QTESTGER - QTBLOQUEADA - QTRESERV - pending) * percentage / 100
// cut toward zero, where pending is QTPENDENTE when the ERP setting
// CON_BLOQUEIAVENDAESTPENDENTE is 'S' (else 0) and the percentage is the
// branch's PERCQUANTDISPONIVELECOMMERCE. The database computes it; the result
// is not clamped at zero. A branch without the percentage setting has no
// stock rows here.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/estoque.h"
#include "status/exceptions.h"

namespace qk::catalog::estoque {

// The operations' check before any database access: an empty branch raises
// EFiltroFilialNaoInformada. The other arguments are not checked.
template <class... Demais>
void VerificarFilial(std::string Codigo_Filial, Demais...) {
  if (Codigo_Filial.empty()) throw EFiltroFilialNaoInformada();
}

// Raises EParametroPercQtDispECommerceNaoCriada when no branch at all has the
// percentage setting; its value is not looked at.
void VerificarParametroPercQtDispECommerce(TResultadoEstoque& r);

// One item per stock row of the branch; a product code of 0 lists them all.
void Pesquisar(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto);
// Without the setting check, and the product is always a filter: 0 looks for
// product code 0.
void PesquisarOutros(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto);
// The rows numbered pDe..pAte (both inclusive) in the database's order.
void PesquisarPaginacao(TResultadoEstoque& r, const std::string& pCodFilial, int32_t pCodProduto,
                        int32_t pDe, int32_t pAte);
// One item holding the number of the branch's stock rows (all of them).
void ObterTotalEstoque(TResultadoEstoque& r, const std::string& Codigo_Filial);

}  // namespace qk::catalog::estoque
