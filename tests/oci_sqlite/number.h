// Oracle's NUMBER as it crosses the client: the server's byte form (SQLT_NUM,
// and SQLT_VNU / OCINumber with a length byte in front), and its text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "oci_sqlite.h"

namespace oci_sqlite {

// A number as plain decimal text: "-" sign, digits, optional "." and
// fraction digits, no exponent, no redundant zeros ("0", "12.5", "-0.25").
using Decimal = std::string;

// A stored number as decimal text (integers exactly, reals by their shortest
// round-tripping digits).
Decimal DecimalOf(const Cell& cell);
// The stored form of decimal text: an integer when exact, else a real.
Cell CellOfDecimal(const Decimal& d);

// Oracle's default number-to-text conversion: no leading zero before the
// decimal mark (".5"), `decimal` as the mark.
std::string OracleNumberText(const Decimal& d, char decimal);

// Oracle's reading of text as a number (blanks around, sign, `decimal` as
// the mark, optional exponent); nullopt when it is none.
std::optional<Decimal> ParseDecimal(std::string_view text, char decimal);

// The server's byte form (1 to 21 bytes) of `d` (up to 40 significant digits).
std::string EncodeNumber(const Decimal& d);
// The decimal text of the byte form; nullopt when the bytes are malformed.
std::optional<Decimal> DecodeNumber(const uint8_t* bytes, size_t len);

}  // namespace oci_sqlite
