// NUMBER arithmetic as Oracle does it, for results SQLite computes in binary
// floating point.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qk::db::sqlite {

// SQLite computes the arithmetic of NUMBER values in binary floating point
// (90 * 0.7 is 62.99999999999999; 3.3 - 1.1 - 1.2 is 1.0000000000000002);
// Oracle computes it in decimal (63; 1). A floating-point value read from the
// embedded ERP is therefore taken to the nearest value of 15 significant
// decimal digits, as many as a double always carries, which is what Oracle's
// arithmetic gives for the decimal values NUMBER columns hold.
inline double AsDecimal15(double v) {
  if (v == 0 || !std::isfinite(v)) return v;
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // log10 rounds up just below a power of ten (999999999999999 gives 15).
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  if (std::fabs(v) < std::pow(10.0, exponent)) --exponent;
  const int shift = 14 - exponent;
  // The powers of ten up to 1e22 are exact doubles: the digits are found by
  // one product and one correctly rounded division.
  if (shift >= 0 && shift <= 22) return std::nearbyint(v * kExact[shift]) / kExact[shift];
  if (shift < 0 && shift >= -22) return std::nearbyint(v / kExact[-shift]) * kExact[-shift];
  char text[32];
  std::snprintf(text, sizeof text, "%.14e", v);
  return std::strtod(text, nullptr);
}

// The value a NUMBER(p, s) column stores for `v`, `scale` being s: the
// decimal value of AsDecimal15(v) rounded to s places after the point (a
// negative s rounds to tens, hundreds …), halves away from zero, as Oracle
// rounds a value it stores (1234.5 in a NUMBER(12) is 1235; 1.005 in a
// NUMBER(5,2) is 1.01, where rounding the binary double would give 1).
inline double RoundToScale(double v, int scale) {
  if (v == 0 || !std::isfinite(v)) return v;
  // The 15 significant digits d0.d1…d14 and the exponent of the first.
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(AsDecimal15(v)));
  char digits[16];
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, 14);
  const int exponent = std::atoi(text + 17);
  const int kept = exponent + 1 + scale;  // significant digits left of the cut
  if (kept >= 15) return AsDecimal15(v);
  if (kept < 0) return 0;
  // 0.d0…d(kept-1) x 10^(exponent + 1), plus one unit in the last place kept
  // when the first digit dropped is 5 or more.
  double magnitude = 0;
  for (int i = 0; i < kept; ++i) magnitude = magnitude * 10 + (digits[i] - '0');
  if (digits[kept] >= '5') magnitude += 1;
  std::snprintf(text, sizeof text, "%.0fe%d", magnitude, exponent + 1 - kept);
  const double rounded = std::strtod(text, nullptr);
  return v < 0 ? -rounded : rounded;
}

}  // namespace qk::db::sqlite
