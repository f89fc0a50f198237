// Oracle NUMBER values as the backend reads them: as text (with '.' as the
// decimal mark, which the session pins), turned into the narrowest Value
// that holds them exactly.
#pragma once

#include <string_view>

#include "db/value.h"

namespace qk::db::oracle {

// A whole number that fits 64 bits is an integer; a number of at most 15
// significant digits is a double (from which that decimal comes back); anything
// wider stays text, digit for digit ("0." before a bare fraction), so that
// reading it as text loses nothing and reading it as a number rounds once.
// Text that is not a number raises ORA-01722.
Value NumberFromText(std::string_view text);

}  // namespace qk::db::oracle
