/*
 * Pins down the decimal helpers. AsDecimal15 must turn binary-arithmetic noise back into the
 * decimal result, and leave values that fit in 15 significant digits unchanged, NaN and infinity
 * included. RoundToScale must round the decimal value halves away from zero at positive, zero and
 * negative scales.
 */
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
  // Integer (q * p) / 100 is the exact truncated result, and the double path must agree for all
  // 200,000 pairs.
  for (int q = 1; q <= 2000; ++q)
    for (int p = 1; p <= 100; ++p)
      low += std::trunc(AsDecimal15(q * (p / 100.0))) != (q * p) / 100;
  EXPECT_EQ(low, 0);
}

TEST(AsDecimal15, KeepsWhatFifteenDigitsHold) {
  // Each of these already has at most 15 significant digits, so it must come back bit for bit;
  // 2.5e-310 is subnormal and 1e300 takes the snprintf path.
  for (const double v : {0.0, 1.0, -1.0, 0.1, 19.9, 1234.56, -0.005, 1e-30, 123456789012345.0,
                         999999999999999.0, -99999999999999.9, 0.999999999999999, 1e300, 2.5e-310})
    EXPECT_EQ(AsDecimal15(v), v) << v;
  // Fifteen digits keep 1234567890.12345, and the sixteenth digit 6 rounds the last one up to give
  // .12346.
  EXPECT_EQ(AsDecimal15(1234567890.1234567), 1234567890.12346);
  EXPECT_TRUE(std::isnan(AsDecimal15(std::nan(""))));
  EXPECT_EQ(AsDecimal15(INFINITY), INFINITY);
}

TEST(RoundToScale, RoundsTheDecimalValueHalvesAwayFromZero) {
  const struct {
    double v;
    int scale;
    double stored;
  } cases[] = {
      {1234.5, 0, 1235},       {-1234.5, 0, -1235},  {1234.49, 0, 1234},   {0.5, 0, 1},
      {0.4999, 0, 0},          {1.005, 2, 1.01},     {-1.005, 2, -1.01},   {2.675, 2, 2.68},
      {90 * 0.7, 0, 63},       {12.3456, 3, 12.346}, {19.9, 2, 19.9},      {1250, -2, 1300},
      {1249, -2, 1200},        {49, -2, 0},          {99.95, 1, 100},      {9.5, 0, 10},
      {0.0000004, 6, 0},       {0.0000005, 6, 0.000001},                   {0, 2, 0},
      {123456789012.123456, 6, 123456789012.123}, {1e300, 0, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToScale(c.v, c.scale), c.stored) << c.v << " " << c.scale;
}

}  // namespace
}  // namespace qk::db::sqlite
