// The customer search that order header intake runs: the customer by ERP
// code and/or web code (each filters only when it is not 0), left open on
// the caller's query.
#pragma once

#include <cstdint>

#include "db/query.h"

namespace qk {

void PesquisarClientePedido(db::Query& pQry, int32_t pCodCli, double pCodCliWeb);

}  // namespace qk
