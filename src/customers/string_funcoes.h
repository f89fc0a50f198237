// The service's own small text routines. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

// The digits "0" to "9" of `texto`, in order; every other character (digits
// of other scripts too) is dropped.
std::string SomenteNumeros(std::string_view texto);

// Splits `texto` at `delimitador` (an ASCII character) into `lista`, which is
// cleared first. Only a delimiter whose preceding character is not a
// delimiter splits, and the first character never does: a run of delimiters
// splits once and leaves the rest at the front of the next piece. Each piece
// is trimmed of blanks and control characters; the piece after the last split
// is always added, so the list never ends up empty. Then, when asked, the list
// is sorted ignoring letter case and neighbours equal but for case removed.
void SepararTexto(std::string_view texto, char delimitador, std::vector<std::string>& lista,
                  bool ordenar, bool remover_duplicados);

// Removes each item equal (ignoring letter case) to the item before it; of a
// run of equal items the first stays. Only neighbours are compared.
void RemoverDuplicados(std::vector<std::string>& lista);

// `texto` in upper case: ASCII and Latin-1 letters (á → Á, ç → Ç).
std::string MaiusculasLatinas(std::string_view texto);

// The first `n` characters (code points) of `texto`.
std::string PrimeirosCaracteres(std::string_view texto, size_t n);

// `texto` without leading and trailing blanks and control characters.
std::string_view Aparar(std::string_view texto);

}  // namespace qk
