// Product queries: search, paging and count, each with an e-commerce variant
// that keeps only the products whose ENVIAECOMMERCE is 'S' or null.
//
// A code of 0 or an empty description leaves its filter out; with
// pSomente_Produtos_Ativos only active products come back (OBS2 other than
// 'FL' and no deletion date). A page holds the filtered products numbered by
// ascending code whose number n satisfies PDe <= n <= PAte. The counts always
// answer exactly one item, holding TotalProdutos alone.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/produto.h"

namespace qk::catalog::produto {

void Pesquisar(TResultadoProduto& r, int32_t pCodProd, const std::string& pDescricao_Produto,
               int32_t pCodMarca, int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
               int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
               bool pSomente_Produtos_Ativos);
void PesquisarEcommerce(TResultadoProduto& r, int32_t pCodProd,
                        const std::string& pDescricao_Produto, int32_t pCodMarca,
                        int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                        int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                        bool pSomente_Produtos_Ativos);

// The wire order puts De and Ate before Somente_Produtos_Ativos; these take
// them last.
void PesquisarPaginacao(TResultadoProduto& r, int32_t pCodProd,
                        const std::string& pDescricao_Produto, int32_t pCodMarca,
                        int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                        int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                        bool pSomente_Produtos_Ativos, int32_t PDe, int32_t PAte);
void PesquisarPaginacaoEcommerce(TResultadoProduto& r, int32_t pCodProd,
                                 const std::string& pDescricao_Produto, int32_t pCodMarca,
                                 int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                                 int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                                 bool pSomente_Produtos_Ativos, int32_t PDe, int32_t PAte);
void ObterTotalProdutos(TResultadoProduto& r, int32_t pCodMarca, int32_t pCodigo_Departamento,
                        int32_t pCodigo_Secao, int32_t pCodigo_Categoria,
                        int32_t pCodigo_SubCategoria, bool pSomente_Produtos_Ativos);
void ObterTotalProdutosEcommerce(TResultadoProduto& r, int32_t pCodMarca,
                                 int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                                 int32_t pCodigo_Categoria, int32_t pCodigo_SubCategoria,
                                 bool pSomente_Produtos_Ativos);

}  // namespace qk::catalog::produto
