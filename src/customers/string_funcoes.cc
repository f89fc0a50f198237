/*
 * Byte-level helpers for UTF-8 text: extracting digits, trimming, uppercasing ASCII and two-byte
 * Latin letters, cutting to n characters, and splitting on a delimiter with optional sorting and
 * de-duplication. SepararTexto trims each piece with Aparar. Its sort and its de-duplication both
 * compare the MaiusculasLatinas form.
 */
#include "customers/string_funcoes.h"

#include <algorithm>

namespace qk {
namespace {

// A UTF-8 continuation byte has the form 10xxxxxx.
bool Continuacao(unsigned char c) { return (c & 0xC0) == 0x80; }

// Encodes at most three bytes, so only code points below U+10000; here it is given values no
// higher than U+0178. Example: U+00C9 becomes C3 89.
void AcrescentarUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Only ASCII digits are kept: "01.310-100" gives "01310100".
std::string SomenteNumeros(std::string_view texto) {
  std::string out;
  for (const char c : texto)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string_view Aparar(std::string_view texto) {
  // Every byte up to 0x20 counts as blank. The result is a view into `texto`, which must outlive
  // it.
  const auto branco = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!texto.empty() && branco(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && branco(texto.back())) texto.remove_suffix(1);
  return texto;
}

// Only ASCII a–z and two-byte sequences led by 0xC3 change. Example: "ç" (C3 A7) has cp 0xE7,
// becomes 0xC7 and is written as C3 87. Other multibyte letters are copied unchanged.
std::string MaiusculasLatinas(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  for (size_t i = 0; i < texto.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < texto.size()) {
      // U+00E0..U+00FE (but not U+00F7, the division sign) are the lower case
      // of U+00C0..U+00DE; U+00FF is the lower case of U+0178.
      const char32_t cp = 0xC0 | (static_cast<unsigned char>(texto[i + 1]) & 0x3F);
      char32_t upper = cp;
      if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        upper = cp - 0x20;
      else if (cp == 0xFF)
        upper = 0x178;
      AcrescentarUtf8(out, upper);
      // Skips the second byte, already consumed into cp.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Counts characters by their lead bytes, so for "ção" n = 2 keeps "çã", which is four bytes. n = 0
// gives "", and an n beyond the length gives the whole text.
std::string PrimeirosCaracteres(std::string_view texto, size_t n) {
  size_t fim = 0;
  for (size_t contados = 0; fim < texto.size(); ++contados) {
    if (contados == n) break;
    ++fim;
    while (fim < texto.size() && Continuacao(static_cast<unsigned char>(texto[fim]))) ++fim;
  }
  return std::string(texto.substr(0, fim));
}

// Only adjacent repeats are removed, ignoring case, and the earlier one is kept: ["a","A","b","a"]
// gives ["a","b","a"]. Sorting first removes every repeat.
void RemoverDuplicados(std::vector<std::string>& lista) {
  size_t i = 1;
  while (i < lista.size()) {
    if (MaiusculasLatinas(lista[i]) == MaiusculasLatinas(lista[i - 1]))
      lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void SepararTexto(std::string_view texto, char delimitador, std::vector<std::string>& lista,
                  bool ordenar, bool remover_duplicados) {
  lista.clear();
  // Positions count from 0 here; the first character never splits.
  size_t inicio = 0;
  // A delimiter right after another does not split and stays in the next piece: "a,,b" gives ["a",
  // ",b"].
  for (size_t i = 1; i < texto.size(); ++i) {
    if (texto[i] == delimitador && texto[i - 1] != delimitador) {
      lista.emplace_back(Aparar(texto.substr(inicio, i - inicio)));
      inicio = i + 1;
    }
  }
  // A trailing delimiter yields a final empty piece ("a," gives ["a",""]), and empty input yields
  // [""].
  lista.emplace_back(Aparar(inicio < texto.size() ? texto.substr(inicio) : std::string_view()));
  if (ordenar) {
    // The sort is stable, so texts equal apart from case keep their input order, and that order
    // decides which one RemoverDuplicados keeps.
    std::stable_sort(lista.begin(), lista.end(), [](const std::string& a, const std::string& b) {
      return MaiusculasLatinas(a) < MaiusculasLatinas(b);
    });
  }
  if (remover_duplicados) RemoverDuplicados(lista);
}

}  // namespace qk
