#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "contract/response_writer.h"

namespace qk {
namespace {

// printf's "%.15G" with the exponent written as the wire writes it.
std::string Reference(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s(buf);
  const size_t e = s.find('E');
  if (e == std::string::npos) return s;
  std::string exp = s.substr(e + 1);
  const bool neg = exp[0] == '-';
  exp.erase(0, 1);
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  return s.substr(0, e) + "E" + (neg ? "-" : "") + exp;
}

// Every finite double is written as printf's general format with 15 digits
// writes it: money, quantities, and values of any magnitude and bit pattern.
TEST(WireDouble, WritesWhatPrintfsGeneralFormatWrites) {
  std::mt19937_64 random(20261213);
  std::uniform_int_distribution<int> cents(-10000000, 10000000);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_int_distribution<int> places(0, 18);
  std::uniform_int_distribution<int64_t> digits(1, 999999);
  for (int i = 0; i < 60000; ++i) {
    double v;
    switch (i % 6) {
      case 0:
        v = cents(random) / 100.0;
        break;
      case 1:
        v = cents(random) / 1000.0 * 3;
        break;
      case 2:
        v = unit(random) * std::pow(10.0, exponent(random));
        break;
      case 3:  // whole numbers around the switch to an exponent (1E15)
        v = std::round(unit(random) * std::pow(10.0, places(random)));
        break;
      case 4:  // a few digits around the switch to an exponent (1E-4) and beyond
        v = static_cast<double>(digits(random)) / std::pow(10.0, places(random) + 2);
        break;
      default: {
        const uint64_t bits = random();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || v == 0) continue;
      }
    }
    if (v == 0) continue;
    ASSERT_EQ(format_wire_double(v), Reference(v)) << i;
  }
}

// Where the form or the rounding changes: exact halves at the 16th digit,
// the edges of plain writing, the smallest and largest doubles.
TEST(WireDouble, EdgesOfRoundingAndForm) {
  for (const double v : {100000000000000.5, 100000000000001.5, 999999999999999.5, 999999999999999.4,
                         1e15, 1e-4, 0.00009999999999999999, 0.000099999999999999, 1e-5,
                         123456789012345.0, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 4.35, 5e-324,
                         std::numeric_limits<double>::min(), std::numeric_limits<double>::max()}) {
    EXPECT_EQ(format_wire_double(v), Reference(v)) << v;
    EXPECT_EQ(format_wire_double(-v), Reference(-v)) << v;
  }
}

}  // namespace
}  // namespace qk
