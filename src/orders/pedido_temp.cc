#include "orders/pedido_temp.h"

#include <cstdio>
#include <ctime>

namespace qk {
namespace {

DateTime Agora() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return DateTime::from_civil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, 0});
}

}  // namespace

TItemPedidoTemp::TItemPedidoTemp() : data(Agora()) {}

std::string NumeroComoTexto(double numero) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.15g", numero);
  return texto;
}

}  // namespace qk
