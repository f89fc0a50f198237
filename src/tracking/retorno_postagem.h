// The posting code of one ERP order, by its ERP number, its web number or
// both (0 = not given; at least one is checked before the call). Orders of
// any integrator are seen.
#pragma once

#include "contract/types/retorno_postagem.h"

namespace qk::tracking {

// No order: ERequisicaoSemDados; several: EFiltroMaisDeUmPedidoRetornado; an
// order without a posting code: EPostagemNaoInformada. Dados is filled only
// on success.
void PesquisarRetornoPostagem(TResultadoRetornoPostagem& r, double pNumPed, double pNumPedWeb);

}  // namespace qk::tracking
