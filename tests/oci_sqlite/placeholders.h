// Where a statement's bind placeholders are, found as the server's parser
// finds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oci_sqlite {

struct Placeholder {
  std::string name;  // upper case unless quoted; digits for a positional ":1"
  size_t offset;     // of the colon
};

// Every placeholder occurrence, in order. Skips text literals ('…', q'[…]'),
// quoted identifiers, comments; ":=" and a colon right after a literal are
// no placeholder. DDL and session statements carry no binds.
std::vector<Placeholder> ScanPlaceholders(const std::string& sql);

// The statement type from its first keyword (OCI_STMT_*).
uint16_t StatementType(const std::string& sql);

}  // namespace oci_sqlite
