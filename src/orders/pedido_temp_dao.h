// The temporary order header store (QKPEDCTEMP), keyed for this service by
// web order number and integrator.
#pragma once

#include "db/dao.h"
#include "db/query.h"
#include "orders/pedido_temp.h"

namespace qk {

class TPedidoTempDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // Leaves `pQry` open on the stored header of that web number and
  // integrator (no row when none is stored); the caller releases it.
  void Selecionar(db::Query& pQry, double pNumPedweb, int pIntegradora);
  void Selecionar(db::Query& pQry, const TPedidoTemp& pPedidoTemp);

  // Writes a new header; DATA is the database's current day, DTENTREGA the
  // delivery date.
  void Inserir(const TPedidoTemp& pPedidoTemp);

  // Rewrites the stored header of the record's web number and integrator.
  // An empty text keeps the stored value (it binds NULL); numbers are always
  // written. PRAZOMEDIO and VLOUTRASDESP keep their first values, and so do
  // NUMPEDRCA, VLDESCONTOCUPOM and DATA.
  void Update(const TPedidoTemp& pPedidoTemp);

 private:
  // The later of the ERP's processing date and today, without time; today
  // when the ERP's configuration row cannot be read.
  DateTime ObterDataEntrega();
};

}  // namespace qk
