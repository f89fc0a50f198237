// The descriptor of one start-up parameter: where it lives in the file and
// the value read from it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qk {

// Value type of a descriptor; the service leaves it unknown.
enum class TFieldType { ftUnknown, ftString, ftInteger, ftFloat, ftBoolean, ftDateTime };

struct TCampoInicializavel {
  bool Necessario = false;
  std::string Nome;    // key
  std::string Sessao;  // section
  int32_t Tag = 0;     // the descriptor's key in a descriptor list
  int32_t Tamanho = 0;
  TFieldType Tipo = TFieldType::ftUnknown;
  std::string Valor;
};

// Descriptors by Tag; does not own them. A reading walks the tags 0 to
// count-1, so a list whose tags are not exactly those is malformed.
using TListaCampos = std::map<int32_t, TCampoInicializavel*>;

}  // namespace qk
