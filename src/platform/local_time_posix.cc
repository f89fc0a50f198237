/*
 * Answers the local time questions through the C library, so TZ and the system zone database are
 * read as the library reads them.
 */
#include "platform/local_time.h"

#include <stdlib.h>
#include <time.h>

namespace qk::platform {

// tm_gmtoff is the offset in force at that instant, summer time included.
int LocalUtcOffsetSeconds(int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  struct tm local {};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff);
}

int64_t UnixFromLocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime work out whether summer time applies. Example: year 2024 and month 3 became
  // tm_year 124 and tm_mon 2 above.
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

void SetTimeZone(const char* tz) {
  if (tz)
    setenv("TZ", tz, 1);
  else
    unsetenv("TZ");
  // tzset makes the C library read the new TZ before the next localtime_r or mktime.
  tzset();
}

}  // namespace qk::platform
