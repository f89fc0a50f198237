// The electronic documents (invoice, transport and correction XML) the ERP
// keeps per transaction.
#pragma once

#include "db/dao.h"
#include "db/query.h"

namespace qk::tracking {

// Which movement's documents: any, outgoing ("S") or incoming ("E").
enum class ENumTipoTransacao { ttBranco, ttSaida, ttEntrada };

class TDocumentoEletronicoDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // The documents of transaction `pNumero_Transacao` (0: every transaction)
  // of the movement `pTipo_Transacao`, on the caller's query, left open.
  void Pesquisar(db::Query& pQry, double pNumero_Transacao, ENumTipoTransacao pTipo_Transacao);
};

}  // namespace qk::tracking
