/*
 * Splits the stored list of return codes into pieces and converts each piece to a 32-bit integer
 * with a strict parser.
 */
#include "tracking/lista_codigos.h"

#include <cstdint>

#include "customers/string_funcoes.h"

namespace qk::tracking {

std::vector<std::string> SepararCodigos(const std::string& texto) {
  std::vector<std::string> pecas;
  SepararTexto(texto, ';', pecas, /*ordenar=*/true, /*remover_duplicados=*/true);
  return pecas;
}

int32_t CodigoComoInteiro(const std::string& peca) {
  const auto falha = [&] { return EConvertError("'" + peca + "' is not a valid integer value"); };
  size_t i = 0;
  const bool negativo = !peca.empty() && peca[0] == '-';
  if (!peca.empty() && (peca[0] == '-' || peca[0] == '+')) i = 1;
  if (i == peca.size()) throw falha();
  int64_t valor = 0;
  for (; i < peca.size(); ++i) {
    if (peca[i] < '0' || peca[i] > '9') throw falha();
    valor = valor * 10 + (peca[i] - '0');
    // Stopping once valor passes 2147483648 keeps the int64 from overflowing on long digit runs
    // while still allowing -2147483648. "2147483648" itself passes this check and is rejected by
    // the range check after the sign is applied.
    if (valor > int64_t{INT32_MAX} + 1) throw falha();
  }
  if (negativo) valor = -valor;
  if (valor > INT32_MAX || valor < INT32_MIN) throw falha();
  return static_cast<int32_t>(valor);
}

}  // namespace qk::tracking
