/*
 * Converts between DateTime millisecond counts from 1899-12-30, calendar fields, Unix seconds and
 * the "YYYY-MM-DD HH:MM:SS" storage text. Every calendar conversion goes through days_from_civil
 * and civil_from_days, which count days from 1970-01-01, and kZeroDays moves those counts to the
 * DateTime origin. Local and UTC wall times differ only by the offset that
 * platform::LocalUtcOffsetSeconds reports for one Unix instant.
 */
#include "base/date_time.h"

#include <cstdio>
#include <ctime>

#include "platform/local_time.h"

namespace qk {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the end of the year. era is a 400-year cycle of 146097 days, floored for negative
  // years.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of days_from_civil. It splits the count into 400-year eras, then into the year of the
// era and the day of the year counted from March. Last it finds the month, moving January and
// February into the following calendar year.
void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

namespace {

// The days from 1970-01-01 to the zero date, which is -25569. Adding it turns DateTime days into
// Unix days.
const int64_t kZeroDays = days_from_civil(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;

// Rounds toward negative infinity, unlike '/'. floor_div(-1, 86400000) is -1 where -1 / 86400000
// is 0, so ms = -1 falls on 1899-12-29.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int offset_minutes_at(int64_t t) { return platform::LocalUtcOffsetSeconds(t) / 60; }

}  // namespace

bool read_digits(std::string_view s, size_t pos, size_t n, int& out) {
  // pos is checked before s.size() - pos is taken, so the unsigned subtraction cannot wrap. On any
  // failure out keeps its old value.
  if (n > 9 || pos > s.size() || n > s.size() - pos) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 is not a leap year because it is divisible by 100; 2000 is, because it is divisible by
  // 400.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

DateTime DateTime::from_civil(const CivilTime& c) {
  const int64_t days =
      days_from_civil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) -
      kZeroDays;
  // No field is range-checked. For example, 1899-12-31 00:00:00.001 gives 1 day * 86400000 + 1 =
  // 86400001.
  return DateTime{days * kMsPerDay + ((c.hour * 60LL + c.minute) * 60 + c.second) * 1000 +
                  c.millisecond};
}

CivilTime DateTime::civil() const {
  CivilTime c;
  // days is floored, so rest stays in [0, 86400000) even before the zero date.
  const int64_t days = floor_div(ms, kMsPerDay);
  int64_t rest = ms - days * kMsPerDay;
  civil_from_days(days + kZeroDays, c.year, c.month, c.day);
  c.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  c.second = static_cast<int>(rest % 60);
  rest /= 60;
  c.minute = static_cast<int>(rest % 60);
  c.hour = static_cast<int>(rest / 60);
  return c;
}

int current_utc_offset_minutes() { return offset_minutes_at(std::time(nullptr)); }

DateTime local_from_utc(DateTime utc) {
  // Shifting by kZeroDays days gives Unix milliseconds, so the offset is looked up at that very
  // instant, floored to whole seconds.
  const int64_t unix_ms = utc.ms + kZeroDays * kMsPerDay;
  return DateTime{utc.ms + offset_minutes_at(floor_div(unix_ms, 1000)) * 60000LL};
}

DateTime local_from_unix(int64_t unix_seconds) {
  const int64_t local = unix_seconds + platform::LocalUtcOffsetSeconds(unix_seconds);
  // Subtracting kZeroDays days from the local seconds gives seconds from the zero date, so the
  // result is always a whole second.
  return DateTime{(local - kZeroDays * 86400) * 1000};
}

DateTime local_now() { return local_from_unix(static_cast<int64_t>(std::time(nullptr))); }

int64_t unix_from_local(DateTime local) {
  const CivilTime c = local.civil();
  // The millisecond field is not passed on.
  return platform::UnixFromLocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string format_sql_datetime(DateTime dt) {
  const CivilTime c = dt.civil();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return buf;
}

std::optional<DateTime> parse_sql_datetime(std::string_view s) {
  CivilTime c;
  // The date part must be exactly four digits, '-', two digits, '-', two digits. A text of length
  // 10 keeps midnight from CivilTime's defaults.
  if (s.size() < 10 || !read_digits(s, 0, 4, c.year) || s[4] != '-' ||
      !read_digits(s, 5, 2, c.month) || s[7] != '-' || !read_digits(s, 8, 2, c.day))
    return std::nullopt;
  // Lengths 11 to 18 are refused. From 19 characters on, only the first 19 are read, with ' ' or
  // 'T' between the date and the time.
  if (s.size() >= 19) {
    if ((s[10] != ' ' && s[10] != 'T') || !read_digits(s, 11, 2, c.hour) || s[13] != ':' ||
        !read_digits(s, 14, 2, c.minute) || s[16] != ':' || !read_digits(s, 17, 2, c.second))
      return std::nullopt;
  } else if (s.size() != 10) {
    return std::nullopt;
  }
  return DateTime::from_civil(c);
}

}  // namespace qk
