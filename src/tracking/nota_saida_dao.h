// The ERP's outgoing invoices.
#pragma once

#include "db/dao.h"
#include "db/query.h"

namespace qk::tracking {

class TNotaSaidaDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // Runs the ERP's invoice search for sales transaction `pNumTransVenda` (0:
  // every transaction) on the caller's query and leaves it open: one row per
  // qualifying invoice (not cancelled, not of the excluded kinds, series and
  // species, with a value, with goods not yet returned), the latest exit date
  // first.
  void PesquisarChave(db::Query& vQry, double pNumTransVenda);
};

}  // namespace qk::tracking
