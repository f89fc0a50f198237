#include "db/sqlite/decimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qk::db::sqlite {
namespace {

TEST(AsDecimal15, BinaryArithmeticComesOutAsDecimalArithmetic) {
  EXPECT_EQ(AsDecimal15(90 * (70 / 100.0)), 63);
  EXPECT_EQ(AsDecimal15(3.3 - 1.1 - 1.2), 1);
  EXPECT_EQ(AsDecimal15(0.1 + 0.2), 0.3);
  // Stock: a whole quantity times a whole percentage, truncated. In binary,
  // 98 of these pairs come out one unit low.
  int low = 0;
  for (int q = 1; q <= 2000; ++q)
    for (int p = 1; p <= 100; ++p)
      low += std::trunc(AsDecimal15(q * (p / 100.0))) != (q * p) / 100;
  EXPECT_EQ(low, 0);
}

TEST(AsDecimal15, KeepsWhatFifteenDigitsHold) {
  for (const double v : {0.0, 1.0, -1.0, 0.1, 19.9, 1234.56, -0.005, 1e-30, 123456789012345.0,
                         1e300, 2.5e-310})
    EXPECT_EQ(AsDecimal15(v), v) << v;
  EXPECT_EQ(AsDecimal15(1234567890.1234567), 1234567890.12346);
  EXPECT_TRUE(std::isnan(AsDecimal15(std::nan(""))));
  EXPECT_EQ(AsDecimal15(INFINITY), INFINITY);
}

}  // namespace
}  // namespace qk::db::sqlite
