// QK_Produto: products.
#include <cstdint>
#include <string>

#include "catalog/produto.h"
#include "service/port_types.h"

namespace qk {
namespace {

// The paging operations take De and Ate before Somente_Produtos_Ativos on the
// wire; the query methods take them last.
void PesquisarPaginacao(TResultadoProduto& r, int32_t Codigo_Produto,
                        const std::string& Descricao_Produto, int32_t Codigo_Marca,
                        int32_t Codigo_Departamento, int32_t Codigo_Secao, int32_t Codigo_Categoria,
                        int32_t Codigo_SubCategoria, int32_t De, int32_t Ate,
                        bool Somente_Produtos_Ativos) {
  // Registers the QK_Produto port: six product queries, plain and e-commerce variants of a search,
  // a paged search and a total, all filtering on the brand-to-subcategory hierarchy and an
  // active-only flag. The two paged searches are registered through the adapters here, whose
  // parameter order matches their wire names. Each adapter passes the same values on to
  // catalog::produto in that function's order. The port is built once in a function-local static
  // and shared by reference.
  catalog::produto::PesquisarPaginacao(r, Codigo_Produto, Descricao_Produto, Codigo_Marca,
                                       Codigo_Departamento, Codigo_Secao, Codigo_Categoria,
                                       Codigo_SubCategoria, Somente_Produtos_Ativos, De, Ate);
}

// Same reordering as PesquisarPaginacao above, for the e-commerce catalog function. The two
// adapters must be kept in step if either wire list changes.
void PesquisarPaginacaoEcommerce(TResultadoProduto& r, int32_t Codigo_Produto,
                                 const std::string& Descricao_Produto, int32_t Codigo_Marca,
                                 int32_t Codigo_Departamento, int32_t Codigo_Secao,
                                 int32_t Codigo_Categoria, int32_t Codigo_SubCategoria, int32_t De,
                                 int32_t Ate, bool Somente_Produtos_Ativos) {
  // bool and int32_t convert into each other without a cast, so a slip in this argument order
  // still compiles. Traced: a wire call with De 1, Ate 50 and true reaches the catalog as true, 1,
  // 50.
  catalog::produto::PesquisarPaginacaoEcommerce(
      r, Codigo_Produto, Descricao_Produto, Codigo_Marca, Codigo_Departamento, Codigo_Secao,
      Codigo_Categoria, Codigo_SubCategoria, Somente_Produtos_Ativos, De, Ate);
}

}  // namespace

const PortType& port_type_QK_Produto() {
  static const PortType port = [] {
    PortType p{"QK_Produto", "uQKProdutoIntf", {}};
    p.operations.push_back(query_op(
        "Pesquisar", &catalog::produto::Pesquisar,
        {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
         "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    // Registered with the local adapter rather than catalog::produto::PesquisarPaginacao, so that
    // De and Ate sit eighth and ninth, where the names list puts them.
    p.operations.push_back(
        query_op("PesquisarPaginacao", &PesquisarPaginacao,
                 {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
                  "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "De", "Ate",
                  "Somente_Produtos_Ativos"}));
    // Totals take neither a product code nor a description, only the hierarchy filters and the
    // active flag.
    p.operations.push_back(
        query_op("ObterTotalProdutos", &catalog::produto::ObterTotalProdutos,
                 {"Codigo_Marca", "Codigo_Departamento", "Codigo_Secao", "Codigo_Categoria",
                  "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    p.operations.push_back(query_op(
        "PesquisarEcommerce", &catalog::produto::PesquisarEcommerce,
        {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
         "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    p.operations.push_back(
        query_op("PesquisarPaginacaoEcommerce", &PesquisarPaginacaoEcommerce,
                 {"Codigo_Produto", "Descricao_Produto", "Codigo_Marca", "Codigo_Departamento",
                  "Codigo_Secao", "Codigo_Categoria", "Codigo_SubCategoria", "De", "Ate",
                  "Somente_Produtos_Ativos"}));
    p.operations.push_back(
        query_op("ObterTotalProdutosEcommerce", &catalog::produto::ObterTotalProdutosEcommerce,
                 {"Codigo_Marca", "Codigo_Departamento", "Codigo_Secao", "Codigo_Categoria",
                  "Codigo_SubCategoria", "Somente_Produtos_Ativos"}));
    return p;
  }();
  return port;
}

}  // namespace qk
