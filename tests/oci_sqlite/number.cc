/*
 * Converts Oracle numbers between stored cells, normalized decimal text, Oracle's text form and
 * the server's base-100 byte form. Every path goes through Digits: Split reads a Decimal into
 * sign, significant digits and exponent, and Join writes one back, so results carry no redundant
 * zeros. DecimalOf and ParseDecimal build Digits from a real's scientific form and from user text.
 * EncodeNumber and DecodeNumber move between Digits and bytes.
 */
#include "number.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "db/sqlite/decimal.h"

namespace oci_sqlite {
namespace {

// Splits decimal text into sign, significant digits and the exponent of the
// first digit (value = 0.d1d2… × 10^exp10).
struct Digits {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros; empty for zero
  int exp10 = 0;
};

// Drops the point while remembering how many digits came before it, then trims zeros on both
// sides; the exponent is that count minus the leading zeros. For "0.025", all is "0025", point 1
// and lead 2, giving digits "25" and exp10 -1.
Digits Split(const Decimal& d) {
  Digits out;
  size_t i = 0;
  if (i < d.size() && d[i] == '-') out.negative = true, ++i;
  std::string all;
  int point = -1;
  for (; i < d.size(); ++i) {
    if (d[i] == '.') {
      point = static_cast<int>(all.size());
    } else {
      all += d[i];
    }
  }
  if (point < 0) point = static_cast<int>(all.size());
  size_t lead = all.find_first_not_of('0');
  // All zeros, "-0" included, become an unsigned zero.
  if (lead == std::string::npos) return Digits{};
  size_t trail = all.find_last_not_of('0');
  out.digits = all.substr(lead, trail - lead + 1);
  out.exp10 = point - static_cast<int>(lead);
  return out;
}

// Picks one of three layouts by exponent: "25" at -1 gives "0.025", "12" at 4 gives "1200", and
// "125" at 2 gives "12.5".
Decimal Join(const Digits& x) {
  if (x.digits.empty()) return "0";
  std::string s = x.negative ? "-" : "";
  const int n = static_cast<int>(x.digits.size());
  if (x.exp10 <= 0) {
    s += "0." + std::string(static_cast<size_t>(-x.exp10), '0') + x.digits;
  } else if (x.exp10 >= n) {
    s += x.digits + std::string(static_cast<size_t>(x.exp10 - n), '0');
  } else {
    s += x.digits.substr(0, static_cast<size_t>(x.exp10)) + "." +
         x.digits.substr(static_cast<size_t>(x.exp10));
  }
  return s;
}

}  // namespace

Decimal DecimalOf(const Cell& cell) {
  if (cell.type == SQLITE_INTEGER) return std::to_string(cell.integer);
  const double v = qk::db::sqlite::AsDecimal15(cell.real);  // as Oracle's decimal arithmetic gives it
  char buf[40];
  // Tries 15, 16, then 17 significant digits and keeps the first that reads back as v; if none
  // does, the 17-digit text stays.
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  // buf is "-d.ddde±xx".
  std::string s = buf;
  const size_t e = s.find('e');
  Digits x;
  x.negative = s[0] == '-';
  std::string mant = s.substr(x.negative ? 1 : 0, e - (x.negative ? 1 : 0));
  mant.erase(std::remove(mant.begin(), mant.end(), '.'), mant.end());
  const int exp = std::atoi(s.c_str() + e + 1);
  // %e prints a nonzero leading digit for any nonzero value, so only zero finds no digit here;
  // negative zero also returns "0".
  const size_t lead = mant.find_first_not_of('0');
  if (lead == std::string::npos) return "0";
  mant = mant.substr(0, mant.find_last_not_of('0') + 1);
  x.digits = mant;
  // The mantissa d.ddd equals 0.dddd × 10, hence the +1. For example, 0.1 prints as 1.00…e-01,
  // giving digits "1" at exp10 0, which joins as "0.1".
  x.exp10 = exp + 1;
  return Join(x);
}

Cell CellOfDecimal(const Decimal& d) {
  Cell c;
  if (d.find('.') == std::string::npos) {
    errno = 0;
    char* end = nullptr;
    // Text with no point becomes an integer only when strtoll consumes all of it without overflow;
    // "9223372036854775808" falls through to a real.
    const long long v = std::strtoll(d.c_str(), &end, 10);
    if (errno == 0 && end && *end == 0) {
      c.type = SQLITE_INTEGER;
      c.integer = v;
      return c;
    }
  }
  c.type = SQLITE_FLOAT;
  c.real = std::strtod(d.c_str(), nullptr);
  return c;
}

std::string OracleNumberText(const Decimal& d, char decimal) {
  std::string s = d;
  // "0.5" becomes ".5" and "-0.25" becomes "-.25" before the mark is swapped, so with ',' they
  // read ",5" and "-,25".
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  for (char& c : s) {
    if (c == '.') c = decimal;
  }
  return s;
}

std::optional<Decimal> ParseDecimal(std::string_view text, char decimal) {
  size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  std::string plain;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      plain += c;
      digits = true;
    } else if (c == decimal && !point) {
      plain += '.';
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is required, so "." or "-" alone is rejected. A group separator stops the
  // scan and then fails the end check.
  if (!digits) return std::nullopt;
  int exp = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    if (i >= n || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      exp = std::min(exp * 10 + (text[i] - '0'), 1000);
    if (neg) exp = -exp;
  }
  if (i != n) return std::nullopt;
  // Split normalizes the collected text and the exponent then shifts it. For example, " 1,5E2 "
  // with ',' gives "1.5", digits "15" at 1, then 3, which joins as "150".
  Digits x = Split(plain);
  x.exp10 += exp;
  return Join(x);
}

// The byte form: an exponent byte, then base-100 digits (plus one; negative
// numbers store 101 minus the digit and end with 102 when shorter than 20).
std::string EncodeNumber(const Decimal& d) {
  Digits x = Split(d);
  if (x.digits.empty()) return std::string(1, static_cast<char>(0x80));
  // Align to base 100: the first pair holds the digits before an even exponent.
  std::string digits = x.digits;
  int e10 = x.exp10;
  // An odd exponent gets a leading zero so that pairs line up. "12.5" has exp10 2 and pads to
  // "1250", giving pairs 12 and 50, exp byte 193 and bytes 193, 13, 51.
  if (e10 % 2 != 0) {
    digits.insert(0, "0");
    ++e10;
  }
  if (digits.size() % 2) digits += '0';
  // Digits past the 40th are dropped without rounding.
  if (digits.size() > 40) digits.resize(40);
  const int e100 = e10 / 2;  // value = 0.p1p2… × 100^e100
  std::string out;
  const int exp_byte = 192 + e100 + 0;  // first pair at 100^(e100-1)
  std::vector<int> pairs;
  for (size_t i = 0; i < digits.size(); i += 2)
    pairs.push_back((digits[i] - '0') * 10 + (digits[i + 1] - '0'));
  while (!pairs.empty() && pairs.back() == 0) pairs.pop_back();
  if (!x.negative) {
    out += static_cast<char>(exp_byte);
    for (int p : pairs) out += static_cast<char>(p + 1);
  } else {
    // "-12.5" gives 62, 89, 51 and then the 102 terminator.
    out += static_cast<char>(255 - exp_byte);
    for (int p : pairs) out += static_cast<char>(101 - p);
    if (pairs.size() < 20) out += static_cast<char>(102);
  }
  return out;
}

std::optional<Decimal> DecodeNumber(const uint8_t* bytes, size_t len) {
  if (len == 0 || len > 21) return std::nullopt;
  if (len == 1 && bytes[0] == 0x80) return Decimal("0");
  const bool negative = bytes[0] < 0x80;
  const int exp_byte = negative ? 255 - bytes[0] : bytes[0];
  std::string digits;
  for (size_t i = 1; i < len; ++i) {
    int p = negative ? 101 - bytes[i] : bytes[i] - 1;
    // The terminator ends the digits early. It is tested before the range check, which 101 - 102 =
    // -1 would fail.
    if (negative && bytes[i] == 102) break;
    if (p < 0 || p > 99) return std::nullopt;
    digits += static_cast<char>('0' + p / 10);
    digits += static_cast<char>('0' + p % 10);
  }
  Digits x;
  x.negative = negative;
  // The exponent counts from the first pair, and each leading zero digit lowers it by one. Bytes
  // 193, 13, 51 give "1250" at 2, which joins as "12.5".
  x.exp10 = (exp_byte - 192) * 2;
  const size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return Decimal("0");
  x.exp10 -= static_cast<int>(lead);
  const size_t trail = digits.find_last_not_of('0');
  x.digits = digits.substr(lead, trail - lead + 1);
  return Join(x);
}

}  // namespace oci_sqlite
