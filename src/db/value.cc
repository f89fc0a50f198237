/*
 * Reads a Value as an integer, double, text or date the Oracle way, switching on the variant
 * index: 0 NULL, 1 integer, 2 double, 3 text, otherwise a date. Text becomes a number only through
 * parse_number, and dates count as days of kMsPerDay milliseconds. Unreadable text raises
 * EOraError 1722, or 1861 for a date.
 */
#include "db/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "db/ora_error.h"

namespace qk::db {
namespace {

// A date as a number is its ms over this, so 129600000 ms is 1.5 days.
constexpr double kMsPerDay = 86400000.0;

[[noreturn]] void invalid_number() { throw EOraError(1722, "invalid number"); }

double text_as_double(const std::string& s) {
  const auto n = parse_number(s);
  if (!n) invalid_number();
  return *n;
}

// Delphi's Round: to the nearest whole number, ties to even.
int64_t round_to_integer(double d) {
  // Doubles beyond about ±9.2e18 would not fit int64_t, so they, NaN and infinities raise
  // ORA-01722 instead of being cast.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) invalid_number();
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int64_t>(std::nearbyint(d));
}

}  // namespace

std::optional<double> parse_number(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && (t[b] == ' ' || t[b] == '\t')) ++b;
  while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;
  t = t.substr(b, e - b);
  // Only blanks and tabs are trimmed; text of blanks alone is not a number.
  if (t.empty()) return std::nullopt;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  // digits counts both sides of the point, so ".5" and "5." pass while a lone sign or point does
  // not.
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  // Only text the scan matched to its end reaches strtod, so "1e", "12abc" and "1 2" give nullopt.
  if (i != t.size()) return std::nullopt;
  // strtod needs a terminated string, hence the copy; " -1.5e3 " ends as -1500.
  const std::string text(t);
  return std::strtod(text.c_str(), nullptr);
}

int64_t value_as_integer(const Value& v) {
  switch (v.index()) {
    case 0:
      return 0;
    case 1:
      return std::get<int64_t>(v);
    case 2:
      return round_to_integer(std::get<double>(v));
    case 3: {
      const std::string& s = std::get<std::string>(v);
      int64_t n = 0;
      // Integer text is read exactly first, so 9007199254740993 keeps its last digit; text
      // from_chars rejects, such as "+7" or "1.5", goes through parse_number and is rounded.
      const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
      if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return n;
      return round_to_integer(text_as_double(s));
    }
    default:
      // A date becomes its rounded day count: 36 hours is 1.5 days, which gives 2.
      return round_to_integer(static_cast<double>(std::get<DateTime>(v).ms) / kMsPerDay);
  }
}

double value_as_double(const Value& v) {
  switch (v.index()) {
    case 0:
      return 0;
    case 1:
      return static_cast<double>(std::get<int64_t>(v));
    case 2:
      return std::get<double>(v);
    case 3:
      return text_as_double(std::get<std::string>(v));
    default:
      return static_cast<double>(std::get<DateTime>(v).ms) / kMsPerDay;
  }
}

std::string value_as_string(const Value& v) {
  switch (v.index()) {
    case 0:
      return "";
    case 1:
      return std::to_string(std::get<int64_t>(v));
    case 2: {
      const double d = std::get<double>(v);
      // Whole doubles under 1e15 print without point or exponent, so 3.0 gives "3"; others take
      // to_chars' shortest form, such as "0.1".
      if (std::nearbyint(d) == d && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<int64_t>(d));
      }
      char buf[32];
      const auto r = std::to_chars(buf, buf + sizeof buf, d);
      return std::string(buf, r.ptr);
    }
    case 3:
      return std::get<std::string>(v);
    default:
      return format_sql_datetime(std::get<DateTime>(v));
  }
}

DateTime value_as_datetime(const Value& v) {
  switch (v.index()) {
    case 0:
      return DateTime{};
    case 1:
    case 2:
      // Numbers count as days, so 1.5 becomes 129600000 ms; llround rounds half away from zero.
      return DateTime{std::llround(value_as_double(v) * kMsPerDay)};
    case 3: {
      const auto dt = parse_sql_datetime(std::get<std::string>(v));
      if (!dt) throw EOraError(1861, "literal does not match format string");
      return *dt;
    }
    default:
      return std::get<DateTime>(v);
  }
}

}  // namespace qk::db
