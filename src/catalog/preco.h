// Price queries: the first sale price (PVENDA1) of products per price region.
//
// A region number of 0 means no region filter (it never falls back to the
// shop's region); a product or customer code of 0 and an empty branch leave
// their filters out. Every statement also joins the ERP setting
// CON_PERMAXVENDA: without such a row no price comes back. Rows come by region,
// then product.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/preco.h"

namespace qk::catalog::preco {

// Raises EParametroRegiaoECommerceNaoCriado when no REGIAOECOMMERCE setting
// exists, EParametroRegiaoECommerceNaoInformado when the first one's value is
// null or 0.
void VerificarParametroRegiaoECommerce(TResultadoPreco& r);

// Prices in the shop's region(s): every REGIAOECOMMERCE row, whatever its
// branch, names one.
void Pesquisar(TResultadoPreco& r, int32_t pCodigo_Produto);
void PesquisarPorRegiao(TResultadoPreco& r, int32_t pCodigo_Produto, int32_t pNumero_Regiao);
// A region without a branch counts as branch '99'; codigo_filial is the
// region's branch as stored.
void PesquisarPorRegiaoPorFilial(TResultadoPreco& r, int32_t pCodigo_Produto,
                                 int32_t pNumero_Regiao, const std::string& pCodigo_Filial);
// Prices in every region tied to a customer (by ERP code or by the shop's
// own code); codigo_filial is the tie's billing branch.
void PesquisarPorRegiaoPorFilialPorCliente(TResultadoPreco& r, int32_t pCodigo_Produto,
                                           int32_t pNumero_Regiao,
                                           const std::string& pCodigo_Filial, int32_t pCodCli,
                                           double pCodCliWeb);

}  // namespace qk::catalog::preco
