// Sales areas (QKPRACA) of a customer's locality: by CEP range and by name.
//
// Names are compared after folding the common Portuguese accents and letter
// case in the database. CEP ranges are stored as text that may hold letters,
// blanks and punctuation; they are compared as the numbers made of their
// digits (a bound without digits counts as 0), and so is the CEP given, which
// is reduced to its digits first (01310-100 is found like 01310100).
#pragma once

#include <cstdint>
#include <string>

#include "db/dao.h"

namespace qk {

class TPracaDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // The one sales area whose range covers `pCEP`; 0 when none does or when
  // several do (the CEP then decides nothing).
  int32_t CodigoPracaPeloCep(const std::string& pCEP) const;

  // A sales area named `pNomeMunicipio` (the first the database returns), 0
  // when none.
  int32_t CodigoPracaPeloNomeMunicipio(const std::string& pNomeMunicipio) const;

  // The first sales area named `pNomeMunicipio` whose range covers `pCEP`, or
  // `pCodPraca` when none does.
  int32_t CodigoPracaPeloNomeMunicipio(const std::string& pNomeMunicipio, const std::string& pCEP,
                                       int32_t pCodPraca) const;

  // How many sales areas are named `pNomeMunicipio`.
  int32_t TotalRetornoCodigoPracaPeloNomeMunicipio(const std::string& pNomeMunicipio) const;
};

}  // namespace qk
