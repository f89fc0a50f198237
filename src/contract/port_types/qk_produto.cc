// QK_Produto: products.
#include <cstdint>
#include <string>

#include "contract/port_types/port_types.h"
#include "contract/types/produto.h"

namespace qk {

// Built once, on the first call, into a function-local static; later calls return that same port.
const PortType& port_type_QK_Produto() {
  static const PortType port = [] {
    PortType p{"QK_Produto", "uQKProdutoIntf", {}};
    // Eight parameters: the product code, the description text, five int32_t codes from
    // Codigo_Marca to Codigo_SubCategoria, then the flag. Names and types pair by position, so
    // moving a name without its type changes the kind the operation declares.
    p.operations.push_back(planned_op<TResultadoProduto, int32_t, std::string, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, bool>(
        "Pesquisar",
        {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
         "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    // Pesquisar's list with De and Ate inserted before the flag, ten parameters in all; the types
    // gain two int32_t at the same place.
    p.operations.push_back(planned_op<TResultadoProduto, int32_t, std::string, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
        "PesquisarPaginacao", {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca",
                               "Codigo_Departamento", "Codigo_Secao", "Codigo_Categoria",
                               "Codigo_SubCategoria", "De", "Ate", "Somente_Produtos_Ativos"}));
    // Drops the product code and description, keeping the five codes and the flag.
    p.operations.push_back(
        planned_op<TResultadoProduto, int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
            "ObterTotalProdutos",
            {"Codigo_Marca", "Codigo_Departamento", "Codigo_Secao", "Codigo_Categoria",
             "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    // Parameters identical to Pesquisar; only the operation name differs.
    p.operations.push_back(planned_op<TResultadoProduto, int32_t, std::string, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, bool>(
        "PesquisarEcommerce",
        {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
         "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    // The same ten parameters as PesquisarPaginacao.
    p.operations.push_back(planned_op<TResultadoProduto, int32_t, std::string, int32_t, int32_t,
                                      int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
        "PesquisarPaginacaoEcommerce",
        {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
         "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "De", "Ate",
         "Somente_Produtos_Ativos"}));
    // The same six parameters as ObterTotalProdutos.
    p.operations.push_back(
        planned_op<TResultadoProduto, int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
            "ObterTotalProdutosEcommerce",
            {"Codigo_Marca", "Codigo_Departamento", "Codigo_Secao", "Codigo_Categoria",
             "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    return p;
  }();
  return port;
}

}  // namespace qk
