#include "contract/date_time.h"

#include <cstdio>
#include <ctime>

namespace qk {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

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

const int64_t kZeroDays = days_from_civil(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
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
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

int offset_minutes_at(time_t t) {
  struct tm local {};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

DateTime DateTime::from_civil(const CivilTime& c) {
  const int64_t days = days_from_civil(c.year, static_cast<unsigned>(c.month),
                                       static_cast<unsigned>(c.day)) - kZeroDays;
  return DateTime{days * kMsPerDay + ((c.hour * 60LL + c.minute) * 60 + c.second) * 1000 +
                  c.millisecond};
}

CivilTime DateTime::civil() const {
  CivilTime c;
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

int current_utc_offset_minutes() { return offset_minutes_at(time(nullptr)); }

std::optional<DateTime> parse_xsd_datetime(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  CivilTime c;
  bool negative_year = false;
  if (!s.empty() && s[0] == '-') {
    negative_year = true;
    s.remove_prefix(1);
  }
  size_t p = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p;
  if (p < 4 || !digits(s, 0, p, c.year)) return std::nullopt;
  if (negative_year) c.year = -c.year;
  if (p >= s.size() || s[p] != '-' || !digits(s, p + 1, 2, c.month)) return std::nullopt;
  p += 3;
  if (p >= s.size() || s[p] != '-' || !digits(s, p + 1, 2, c.day)) return std::nullopt;
  p += 3;
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > days_in_month(c.year, c.month))
    return std::nullopt;
  if (p < s.size() && s[p] == 'T') {
    if (!digits(s, p + 1, 2, c.hour) || p + 3 >= s.size() || s[p + 3] != ':' ||
        !digits(s, p + 4, 2, c.minute) || p + 6 >= s.size() || s[p + 6] != ':' ||
        !digits(s, p + 7, 2, c.second))
      return std::nullopt;
    p += 9;
    if (p < s.size() && s[p] == '.') {
      ++p;
      const size_t start = p;
      int ms = 0, scale = 0;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        if (scale < 3) {
          ms = ms * 10 + (s[p] - '0');
          ++scale;
        }
        ++p;
      }
      if (p == start) return std::nullopt;
      while (scale < 3) {
        ms *= 10;
        ++scale;
      }
      c.millisecond = ms;
    }
    if (c.hour > 24 || c.minute > 59 || c.second > 60) return std::nullopt;
    // 24:00:00 is the end of the day; no later time of that hour exists.
    if (c.hour == 24 && (c.minute != 0 || c.second != 0 || c.millisecond != 0))
      return std::nullopt;
  }
  DateTime local = DateTime::from_civil(c);
  if (p == s.size()) return local;
  int offset = 0;
  if (s[p] == 'Z' && p + 1 == s.size()) {
    offset = 0;
  } else if ((s[p] == '+' || s[p] == '-') && p + 6 == s.size() && s[p + 3] == ':') {
    int oh = 0, om = 0;
    if (!digits(s, p + 1, 2, oh) || !digits(s, p + 4, 2, om)) return std::nullopt;
    offset = (oh * 60 + om) * (s[p] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // The text named an instant: find its UTC seconds, then the local wall time.
  const int64_t utc_ms = local.ms - offset * 60000LL;
  const int64_t unix_ms = utc_ms + kZeroDays * kMsPerDay;
  const time_t unix_s = static_cast<time_t>(floor_div(unix_ms, 1000));
  return DateTime{utc_ms + offset_minutes_at(unix_s) * 60000LL};
}

std::string format_xsd_datetime(DateTime dt) {
  const CivilTime c = dt.civil();
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", c.year, c.month,
                        c.day, c.hour, c.minute, c.second, c.millisecond);
  const int off = current_utc_offset_minutes();
  if (off == 0) {
    std::snprintf(buf + n, sizeof buf - n, "Z");
  } else {
    const int a = off < 0 ? -off : off;
    std::snprintf(buf + n, sizeof buf - n, "%c%02d:%02d", off < 0 ? '-' : '+', a / 60, a % 60);
  }
  return buf;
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
  if (s.size() < 10 || !digits(s, 0, 4, c.year) || s[4] != '-' || !digits(s, 5, 2, c.month) ||
      s[7] != '-' || !digits(s, 8, 2, c.day))
    return std::nullopt;
  if (s.size() >= 19) {
    if ((s[10] != ' ' && s[10] != 'T') || !digits(s, 11, 2, c.hour) || s[13] != ':' ||
        !digits(s, 14, 2, c.minute) || s[16] != ':' || !digits(s, 17, 2, c.second))
      return std::nullopt;
  } else if (s.size() != 10) {
    return std::nullopt;
  }
  return DateTime::from_civil(c);
}

}  // namespace qk
