// Queries over the merchandise hierarchy: departments, sections, categories
// and subcategories.
//
// Every level has a plain search and an e-commerce search; the e-commerce one
// keeps only the rows whose ENVIAECOMMERCE is 'S' or null. A code of 0 or an
// empty description leaves its filter out. Descriptions are matched ignoring
// case: departments, sections and categories by containment, subcategories
// by the whole name.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/hierarquia.h"

namespace qk::catalog {

namespace departamento {
void Pesquisar(TResultadoDepartamento& r, int32_t pCodDepartamento,
               const std::string& pDescricaoDepartamento);
void PesquisarEcommerce(TResultadoDepartamento& r, int32_t pCodDepartamento,
                        const std::string& pDescricaoDepartamento);
}  // namespace departamento

namespace secao {
void Pesquisar(TResultadoSecao& r, int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
               const std::string& pDescricao_Secao);
void PesquisarEcommerce(TResultadoSecao& r, int32_t pCodigo_Departamento, int32_t pCodigo_Secao,
                        const std::string& pDescricao_Secao);
}  // namespace secao

namespace categoria {
void Pesquisar(TResultadoCategoria& r, int32_t pCodigoSecao, int32_t pCodigoCategoria,
               const std::string& pDescricao_Categoria);
void PesquisarEcommerce(TResultadoCategoria& r, int32_t pCodigoSecao, int32_t pCodigoCategoria,
                        const std::string& pDescricao_Categoria);
}  // namespace categoria

namespace subcategoria {
void Pesquisar(TResultadoSubCategoria& r, int32_t pCodSec, int32_t pCodCategoria,
               int32_t pCodSubCategoria, const std::string& pDescricao_SubCategoria);
void PesquisarEcommerce(TResultadoSubCategoria& r, int32_t pCodSec, int32_t pCodCategoria,
                        int32_t pCodSubCategoria, const std::string& pDescricao_SubCategoria);
}  // namespace subcategoria

}  // namespace qk::catalog
