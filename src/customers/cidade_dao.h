// Cities (QKCIDADE) by IBGE code, name and state.
#pragma once

#include <cstdint>
#include <string>

#include "db/dao.h"
#include "db/query.h"

namespace qk {

class TCidadeDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // Opens the city search on `pQry` (closed and cleared first) and leaves it
  // open for the caller, who hands it back to LiberarQuery: CODCIDADE,
  // NOMECIDADE, CODIBGE and UF, ordered by CODCIDADE. Each filter applies only
  // when given: `pCodigo_IBGE` not 0; `pNomeCidade` not blank (compared as
  // given, untrimmed, folding accents and letter case); `pUF` not blank
  // (ignoring letter case). An empty result is no error.
  void Pesquisar(db::Query& pQry, int32_t pCodigo_IBGE, const std::string& pNomeCidade,
                 const std::string& pUF) const;
};

}  // namespace qk
