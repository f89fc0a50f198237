#include "base/zone_rule.h"

#include <gtest/gtest.h>

#include "base/date_time.h"
#include "contract/testing/scoped_time_zone.h"
#include "platform/local_time.h"

namespace qk {
namespace {

int64_t UnixOf(CivilTime c) {
  return days_from_civil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 +
         c.second;
}

// Each instant's offset by the rule, and by the platform under the same TZ:
// on POSIX that is the C library's reading, which the rule must match.
TEST(ZoneRule, OffsetsAsTheCLibraryReadsTheSameString) {
  struct Case {
    const char* tz;
    CivilTime utc;
    int offset;
  };
  const char* const kCet = "CET-1CEST,M3.5.0,M10.5.0/3";
  const char* const kOldBrazil = "<-03>3<-02>,M10.3.0/0,M2.3.0/0";
  const Case cases[] = {
      {"UTC0", {2024, 7, 1}, 0},
      {"<-03>3", {2024, 1, 15}, -10800},
      {"<-03>3", {1, 1, 1}, -10800},
      {"<-03>3", {9999, 12, 31, 23, 59, 59}, -10800},
      {"<+0530>-5:30", {2024, 12, 31}, 19800},
      {kCet, {2024, 1, 15, 12}, 3600},
      {kCet, {2024, 7, 15, 12}, 7200},
      {kCet, {2024, 3, 31, 0, 59, 59}, 3600},  // summer time starts at 01:00 UTC
      {kCet, {2024, 3, 31, 1, 0, 0}, 7200},
      {kCet, {2024, 10, 27, 0, 59, 59}, 7200},  // and ends at 01:00 UTC
      {kCet, {2024, 10, 27, 1, 0, 0}, 3600},
      {kCet, {9999, 7, 1}, 7200},
      {kCet, {9999, 12, 31, 23}, 3600},
      {kOldBrazil, {2018, 1, 15}, -7200},  // summer across the new year
      {kOldBrazil, {2018, 7, 15}, -10800},
      {kOldBrazil, {2018, 10, 21, 2, 59, 59}, -10800},  // third Sunday of October, 00:00
      {kOldBrazil, {2018, 10, 21, 3, 0, 0}, -7200},
      {kOldBrazil, {2019, 2, 17, 1, 59, 59}, -7200},  // third Sunday of February, 00:00 summer
      {kOldBrazil, {2019, 2, 17, 2, 0, 0}, -10800},
      {"EST5EDT", {2024, 3, 10, 6, 59, 59}, -18000},  // the C library's default dates
      {"EST5EDT", {2024, 3, 10, 7, 0, 0}, -14400},
      {"EST5EDT", {2024, 11, 3, 5, 59, 59}, -14400},
      {"EST5EDT", {2024, 11, 3, 6, 0, 0}, -18000},
      {"XXX0YYY,J60,J300", {2024, 3, 1, 1, 59, 59}, 0},  // J60 is March 1st, leap year or not
      {"XXX0YYY,J60,J300", {2024, 3, 1, 2, 0, 0}, 3600},
      {"XXX0YYY,59,299", {2024, 2, 29, 2, 0, 0}, 3600},  // day 59 is February 29th in 2024
  };
  for (const Case& c : cases) {
    const auto rule = ZoneRule::Parse(c.tz);
    ASSERT_TRUE(rule) << c.tz;
    const int64_t t = UnixOf(c.utc);
    EXPECT_EQ(rule->OffsetAt(t), c.offset) << c.tz << " at " << format_sql_datetime(
                                                  DateTime::from_civil(c.utc));
    testing::ScopedTimeZone tz(c.tz);
    EXPECT_EQ(platform::LocalUtcOffsetSeconds(t), c.offset)
        << c.tz << " at " << format_sql_datetime(DateTime::from_civil(c.utc));
  }
}

TEST(ZoneRule, NamesAndMalformedStringsAreNotRules) {
  for (const char* tz : {"", "America/Sao_Paulo", ":/etc/localtime", "UT", "<-03", "CET-1CEST,M3.5",
                         "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.5.0,M10.5.0/3x"}) {
    EXPECT_FALSE(ZoneRule::Parse(tz)) << tz;
  }
}

TEST(ZoneRule, LocalWallTimesGoBackToTheirInstant) {
  testing::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    CivilTime local;
    CivilTime utc;
  };
  const Case cases[] = {
      {{2024, 7, 15, 12}, {2024, 7, 15, 10}},
      {{2024, 1, 15, 12}, {2024, 1, 15, 11}},
      {{1, 1, 1, 12}, {1, 1, 1, 11}},
      {{9999, 12, 31, 23, 59, 59}, {9999, 12, 31, 22, 59, 59}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unix_from_local(DateTime::from_civil(c.local)), UnixOf(c.utc))
        << format_sql_datetime(DateTime::from_civil(c.local));
    EXPECT_EQ(local_from_unix(UnixOf(c.utc)), DateTime::from_civil(c.local));
  }
}

}  // namespace
}  // namespace qk
