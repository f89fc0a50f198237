/*
 * Gives each new temporary item the current local time, and prints numbers with %.15g.
 */
#include "orders/pedido_temp.h"

#include <cstdio>

namespace qk {

TItemPedidoTemp::TItemPedidoTemp() : data(local_now()) {}

std::string NumeroComoTexto(double numero) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.15g", numero);
  return texto;
}

}  // namespace qk
