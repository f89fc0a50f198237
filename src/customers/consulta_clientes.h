// The customer queries of QK_Cliente: a count, a filtered search and a paged
// search, each filling a TResultadoCliente (read only).
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/cliente.h"

namespace qk::customers {

// One item whose totalClientes is the number of customers (only active ones:
// not blocked and without a deletion date, when `pSomente_Ativos`).
void ObterTotalClientes(TResultadoCliente& r, bool pSomente_Ativos);

// The customers that match every filter given, in the database's order:
// `Codigo_Cliente` not 0; `Nome_Cliente` anywhere in the name ignoring case
// (its % and _ act as wildcards; "0" applies no filter, "" keeps every
// customer with a name); `Cpf_Cnpj` not blank, compared as sent with the
// stored text, punctuation included; `Codigo_Cliente_ECommerce` not 0.
// No customer: ERequisicaoSemDados.
void Pesquisar(TResultadoCliente& r, int32_t Codigo_Cliente, const std::string& Nome_Cliente,
               bool Somente_Ativos, int32_t Codigo_Cliente_ECommerce, const std::string& Cpf_Cnpj);

// The rows numbered `pDe` to `pAte` (from 1, in the database's order) of the
// customers matching the code, name and active filters of Pesquisar, sorted by
// code. No row: ERequisicaoSemDados.
void PesquisarPaginacao(TResultadoCliente& r, int32_t Codigo_Cliente, int32_t pDe, int32_t pAte,
                        const std::string& Nome_Cliente, bool Somente_Ativos);

}  // namespace qk::customers
