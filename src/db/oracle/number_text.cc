#include "db/oracle/number_text.h"

#include <charconv>
#include <string>

#include "db/ora_error.h"

namespace qk::db::oracle {
namespace {

// Digits of the mantissa without the zeros that only place the point.
size_t SignificantDigits(std::string_view t) {
  const size_t end = t.find_first_of("eE");
  const std::string_view mantissa = t.substr(0, end);
  std::string digits;
  for (const char c : mantissa) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  const size_t last = digits.find_last_not_of('0');
  // Trailing zeros of a whole part are significant only as magnitude, which
  // a double keeps exactly as long as the rest fits.
  return last - first + 1;
}

}  // namespace

Value NumberFromText(std::string_view text) {
  int64_t whole = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), whole);
  if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return whole;
  const auto number = parse_number(text);
  if (!number) throw EOraError(1722, "invalid number");
  if (SignificantDigits(text) <= 15) return *number;
  std::string exact(text);
  if (exact[0] == '.') exact.insert(0, "0");
  if (exact.compare(0, 2, "-.") == 0) exact.insert(1, "0");
  return exact;
}

}  // namespace qk::db::oracle
