/*
 * Checks DatabaseClock at fixed instants while the host zone is forced to UTC-3 ("<-03>3" in POSIX
 * sign), so the empty-zone case shows 21:00 on the previous day. It also checks that a zone region
 * name is refused with ORA-01882.
 */
#include "db/sqlite/database_clock.h"

#include <gtest/gtest.h>

#include "contract/testing/scoped_time_zone.h"
#include "db/ora_error.h"

namespace qk::db::sqlite {
namespace {

TEST(DatabaseClock, ReadsTheWallTimeOfItsZone) {
  const qk::testing::ScopedTimeZone host("<-03>3");
  const struct {
    const char* tz;
    int64_t unix_seconds;
    const char* wall;
  } cases[] = {
      {"", 0, "1969-12-31 21:00:00"},  // this host's zone
      {"UTC0", 0, "1970-01-01 00:00:00"},
      {"<+14>-14", 1700000000, "2023-11-15 12:13:20"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1720000000, "2024-07-03 11:46:40"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_sql_datetime(DatabaseClock(c.tz).At(c.unix_seconds)), c.wall) << c.tz;
  try {
    // A region name is not POSIX TZ syntax, so the constructor must throw before the failure line
    // runs.
    DatabaseClock("America/Sao_Paulo");
    ADD_FAILURE() << "a zone name was taken";
  } catch (const EOraError& e) {
    EXPECT_EQ(e.code(), 1882);
  }
}

}  // namespace
}  // namespace qk::db::sqlite
