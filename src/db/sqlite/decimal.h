// NUMBER arithmetic as Oracle does it, for results SQLite computes in binary
// floating point.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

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
  const int shift = 14 - static_cast<int>(std::floor(std::log10(std::fabs(v))));
  // The powers of ten up to 1e22 are exact doubles: the digits are found by
  // one product and one correctly rounded division.
  if (shift >= 0 && shift <= 22) return std::nearbyint(v * kExact[shift]) / kExact[shift];
  if (shift < 0 && shift >= -22) return std::nearbyint(v / kExact[-shift]) * kExact[-shift];
  char text[32];
  std::snprintf(text, sizeof text, "%.14e", v);
  return std::strtod(text, nullptr);
}

}  // namespace qk::db::sqlite
