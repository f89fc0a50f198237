// The import procedure's return codes, kept in one text column as a list
// separated by ";" ("5;3;5").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "status/exceptions.h"

namespace qk::tracking {

// A piece of the list that is not an integer. It is a plain failure, outside
// the handled family: the status record reports it with code -99.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  const char* class_name() const noexcept override { return "EConvertError"; }
};

// The pieces of `texto` (the text helpers' SepararTexto on ";", sorted, without
// duplicates), each trimmed of blanks and control characters,
// sorted as text without regard to letter case (so "10" comes before "9"),
// each distinct piece once (the first of pieces equal but for case stays).
//
// Only a ";" that follows another character splits: a leading ";" stays on
// the first piece and in a run of them only the first splits (the others
// stay at the front of the next piece). The text after the last split is
// always a piece, so an empty text or a trailing ";" gives an empty piece.
std::vector<std::string> SepararCodigos(const std::string& texto);

// A piece as a 32-bit integer: an optional sign and decimal digits, nothing
// else. Anything else raises EConvertError "'<piece>' is not a valid integer
// value".
int32_t CodigoComoInteiro(const std::string& peca);

}  // namespace qk::tracking
