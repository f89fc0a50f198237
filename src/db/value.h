// One value that crosses the database interface: a bind or a column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/date_time.h"

namespace qk::db {

// monostate is NULL. Dates travel as DateTime.
using Value = std::variant<std::monostate, int64_t, double, std::string, DateTime>;

inline bool is_null(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Oracle's reading of a value as each type (NULL reads as 0, "" or the zero
// date). Text that is not a number raises ORA-01722 as Oracle would.
int64_t value_as_integer(const Value& v);
double value_as_double(const Value& v);
std::string value_as_string(const Value& v);
DateTime value_as_datetime(const Value& v);

// Oracle's reading of text as a number: optional blanks around an optional
// sign, digits with an optional decimal point, an optional exponent.
// nullopt when the text is not a number.
std::optional<double> parse_number(std::string_view text);

}  // namespace qk::db
