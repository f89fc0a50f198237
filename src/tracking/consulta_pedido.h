// What the order tracking queries share: the order-number filters and the
// check that at least one order number was sent. The statements that filter
// on the integrator code bind kIntegradora (orders/pedido_dao.h) as the
// integer INTEGRADORA.
//
// Order numbers travel as doubles; 0 means "not given". A filter line is
// added, and its float bind set, only for a number that is given.
#pragma once

#include <string>

#include "db/query.h"
#include "orders/pedido_dao.h"
#include "status/exceptions.h"

namespace qk::tracking {

// Adds `linha` and binds `parametro` := `valor` as a float, only when `valor`
// is not 0.
inline void FiltroNumero(db::Query& query, const std::string& linha, const std::string& parametro,
                         double valor) {
  if (valor == 0) return;
  query.Add(linha);
  query.SetDouble(parametro, valor);
}

// The operations' check before any database access: both numbers 0 raise
// EFiltroUmParametroEntradaObrigatorio.
inline void VerificarUmNumero(double Numero_Pedido_Kelvora, double Numero_Pedido_Ecommerce) {
  if (Numero_Pedido_Kelvora == 0 && Numero_Pedido_Ecommerce == 0)
    throw EFiltroUmParametroEntradaObrigatorio();
}

// The same check for an operation that takes the web number alone.
inline void VerificarNumeroWeb(double Numero_Pedido_Ecommerce) {
  if (Numero_Pedido_Ecommerce == 0) throw EFiltroUmParametroEntradaObrigatorio();
}

}  // namespace qk::tracking
