#include "tracking/lista_codigos.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace qk::tracking {
namespace {

constexpr char kSeparador = ';';

// Blanks and control characters (everything up to the space).
bool EspacoOuControle(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Aparar(const std::string& s) {
  size_t inicio = 0;
  size_t fim = s.size();
  while (inicio < fim && EspacoOuControle(s[inicio])) ++inicio;
  while (fim > inicio && EspacoOuControle(s[fim - 1])) --fim;
  return s.substr(inicio, fim - inicio);
}

// Upper case on ASCII letters only; the codes are digits, anything else is
// compared as it stands.
std::string Maiusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<std::string> SepararCodigos(const std::string& texto) {
  std::vector<std::string> pecas;
  size_t inicio = 0;
  for (size_t i = 1; i < texto.size(); ++i) {
    if (texto[i] == kSeparador && texto[i - 1] != kSeparador) {
      pecas.push_back(Aparar(texto.substr(inicio, i - inicio)));
      inicio = i + 1;
    }
  }
  pecas.push_back(Aparar(inicio < texto.size() ? texto.substr(inicio) : std::string()));

  std::stable_sort(pecas.begin(), pecas.end(), [](const std::string& a, const std::string& b) {
    return Maiusculas(a) < Maiusculas(b);
  });
  pecas.erase(std::unique(pecas.begin(), pecas.end(),
                          [](const std::string& a, const std::string& b) {
                            return Maiusculas(a) == Maiusculas(b);
                          }),
              pecas.end());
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
    if (valor > int64_t{INT32_MAX} + 1) throw falha();
  }
  if (negativo) valor = -valor;
  if (valor > INT32_MAX || valor < INT32_MIN) throw falha();
  return static_cast<int32_t>(valor);
}

}  // namespace qk::tracking
