/*
 * Checks DateTime's millisecond origin, its round trip through CivilTime, the storage text and the
 * inputs read_digits refuses.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

TEST(DateTime, CountsMillisecondsFromTheZeroDate) {
  struct Case {
    CivilTime civil;
    int64_t ms;
  };
  // 1900-03-01 comes 2 days of December, 31 of January and 28 of February after the origin: 61
  // days.
  const Case cases[] = {
      {{1899, 12, 30}, 0},
      {{1899, 12, 31, 0, 0, 0, 1}, 86400001},
      {{1899, 12, 29, 23, 59, 59, 999}, -1},
      {{1900, 3, 1}, 61LL * 86400000},  // 1900 is no leap year
      {{2024, 2, 29, 12, 0, 0, 0}, 45351LL * 86400000 + 12LL * 3600000},
  };
  for (const Case& c : cases) {
    const DateTime dt = DateTime::from_civil(c.civil);
    EXPECT_EQ(dt.ms, c.ms);
    const CivilTime back = dt.civil();
    EXPECT_EQ(DateTime::from_civil(back), dt);
    EXPECT_EQ(back.year, c.civil.year);
    EXPECT_EQ(back.day, c.civil.day);
    EXPECT_EQ(back.millisecond, c.civil.millisecond);
  }
}

TEST(DateTime, StorageTextRoundTrips) {
  const DateTime dt = DateTime::from_civil({2024, 3, 5, 14, 7, 9, 0});
  EXPECT_EQ(format_sql_datetime(dt), "2024-03-05 14:07:09");
  EXPECT_EQ(parse_sql_datetime("2024-03-05 14:07:09"), dt);
  EXPECT_EQ(parse_sql_datetime("2024-03-05"), DateTime::from_civil({2024, 3, 5}));
  // The empty text is too short, "2024-03-05 14:07" has 16 characters and falls between 10 and 19,
  // "05/03/2024" fails at the '/' among its first four digits, and 'X' is neither ' ' nor 'T'.
  for (const char* bad : {"", "2024-03-05 14:07", "05/03/2024", "2024-03-05X14:07:09"})
    EXPECT_EQ(parse_sql_datetime(bad), std::nullopt) << bad;
}

}  // namespace
TEST(DateTime, ReadDigitsRefusesWhatCouldOverflow) {
  int v = -1;
  EXPECT_TRUE(read_digits("999999999", 0, 9, v));
  EXPECT_EQ(v, 999999999);
  // Ten digits are refused whatever they are, because n is above 9.
  EXPECT_FALSE(read_digits("2444444403", 0, 10, v));
  EXPECT_FALSE(read_digits("99999999999999999999", 0, 20, v));
  // A start past the end and a run past the end are both refused.
  EXPECT_FALSE(read_digits("12", 3, 1, v));
  EXPECT_FALSE(read_digits("12", 1, 2, v));
  // v still holds the last good value, so the failed reads left it untouched.
  EXPECT_EQ(v, 999999999);
}

}  // namespace qk
