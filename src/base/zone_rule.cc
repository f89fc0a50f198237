/*
 * Parses a POSIX TZ string into a ZoneRule and finds the offset in force at an instant. Each
 * reader consumes what it accepts from the front of the string_view it is given and returns false
 * on a mismatch, leaving the view partly consumed; Parse then gives up. OffsetAt places the year's
 * two changes in UTC and checks which interval holds the instant.
 */
#include "base/zone_rule.h"

#include "base/date_time.h"

namespace qk {
namespace {

constexpr int64_t kDay = 86400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A zone's abbreviation: three or more letters, or any text in <…>.
bool ReadName(std::string_view& s) {
  if (!s.empty() && s[0] == '<') {
    const size_t close = s.find('>');
    // Rejects "<>": at least one character must lie between the brackets, as in "<-03>".
    if (close == std::string_view::npos || close < 2) return false;
    s.remove_prefix(close + 1);
    return true;
  }
  size_t n = 0;
  while (n < s.size() && IsAlpha(s[n])) ++n;
  if (n < 3) return false;
  s.remove_prefix(n);
  return true;
}

bool ReadNumber(std::string_view& s, int max, int& out) {
  size_t n = 0;
  int v = 0;
  while (n < s.size() && IsDigit(s[n]) && n < 3) v = v * 10 + (s[n++] - '0');
  if (n == 0 || v > max) return false;
  s.remove_prefix(n);
  out = v;
  return true;
}

// [+-]hh[:mm[:ss]] as seconds.
bool ReadTime(std::string_view& s, int max_hours, int& seconds) {
  int sign = 1;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    sign = s[0] == '-' ? -1 : 1;
    s.remove_prefix(1);
  }
  int h = 0, m = 0, sec = 0;
  if (!ReadNumber(s, max_hours, h)) return false;
  if (!s.empty() && s[0] == ':') {
    s.remove_prefix(1);
    if (!ReadNumber(s, 59, m)) return false;
    if (!s.empty() && s[0] == ':') {
      s.remove_prefix(1);
      if (!ReadNumber(s, 59, sec)) return false;
    }
  }
  // POSIX writes offsets west of UTC: "5" gives 18000 and "-1:30" gives -5400.
  seconds = sign * (h * 3600 + m * 60 + sec);
  return true;
}

bool ReadChange(std::string_view& s, ZoneRule::Change& c) {
  using Kind = ZoneRule::Change::Kind;
  if (s.empty()) return false;
  if (s[0] == 'M') {
    s.remove_prefix(1);
    c.kind = Kind::kMonthWeekDay;
    if (!ReadNumber(s, 12, c.month) || c.month < 1 || s.empty() || s[0] != '.') return false;
    s.remove_prefix(1);
    if (!ReadNumber(s, 5, c.week) || c.week < 1 || s.empty() || s[0] != '.') return false;
    s.remove_prefix(1);
    if (!ReadNumber(s, 6, c.weekday)) return false;
  } else if (s[0] == 'J') {
    s.remove_prefix(1);
    c.kind = Kind::kJulian;
    if (!ReadNumber(s, 365, c.day) || c.day < 1) return false;
  } else {
    c.kind = Kind::kDayOfYear;
    if (!ReadNumber(s, 365, c.day)) return false;
  }
  c.seconds = 7200;
  if (!s.empty() && s[0] == '/') {
    s.remove_prefix(1);
    // Signed and up to 167 hours, so a change may fall days away from its nominal day.
    if (!ReadTime(s, 167, c.seconds)) return false;
  }
  return true;
}

bool Leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Seconds from 1970-01-01 00:00 to the change's wall time in year `y`,
// counted as if that wall time were UTC.
int64_t WallSeconds(const ZoneRule::Change& c, int y) {
  using Kind = ZoneRule::Change::Kind;
  int64_t days = 0;
  switch (c.kind) {
    case Kind::kMonthWeekDay: {
      const int64_t first = days_from_civil(y, c.month, 1);
      // Weekday with 0 = Sunday: day 0 gives (0 + 11) % 7 = 4, Thursday; adding 11 keeps the sum
      // positive for days before 1970.
      const int first_weekday = static_cast<int>(((first % 7) + 11) % 7);  // 1970-01-01: Thursday
      // The month's first such weekday plus whole weeks: in March 2024 the first is a Friday (5),
      // so M3.2.0 gives 1 + 2 + 7 = 10, March 10.
      int day = 1 + (c.weekday - first_weekday + 7) % 7 + (c.week - 1) * 7;
      while (day > days_in_month(y, c.month)) day -= 7;
      days = first + day - 1;
      break;
    }
    case Kind::kJulian:
      // February 29 is never counted, so in a leap year days from 60 on move one later: J60 is
      // March 1 either way.
      days = days_from_civil(y, 1, 1) + c.day - 1 + (Leap(y) && c.day >= 60 ? 1 : 0);
      break;
    case Kind::kDayOfYear:
      days = days_from_civil(y, 1, 1) + c.day;
      break;
  }
  return days * kDay + c.seconds;
}

}  // namespace

std::optional<ZoneRule> ZoneRule::Parse(std::string_view s) {
  if (!s.empty() && s[0] == ':') return std::nullopt;  // names a file
  ZoneRule rule;
  int west = 0;
  if (!ReadName(s) || !ReadTime(s, 24, west)) return std::nullopt;
  rule.standard_offset = -west;
  if (s.empty()) return rule;
  if (!ReadName(s)) return std::nullopt;
  rule.has_summer = true;
  // With no summer offset given, summer is one hour ahead of standard.
  rule.summer_offset = rule.standard_offset + 3600;
  if (!s.empty() && s[0] != ',') {
    if (!ReadTime(s, 24, west)) return std::nullopt;
    rule.summer_offset = -west;
  }
  if (s.empty()) {
    rule.start = {Change::Kind::kMonthWeekDay, 3, 2, 0, 0, 7200};
    rule.end = {Change::Kind::kMonthWeekDay, 11, 1, 0, 0, 7200};
    return rule;
  }
  s.remove_prefix(1);
  if (!ReadChange(s, rule.start) || s.empty() || s[0] != ',') return std::nullopt;
  s.remove_prefix(1);
  if (!ReadChange(s, rule.end) || !s.empty()) return std::nullopt;
  return rule;
}

int ZoneRule::OffsetAt(int64_t t) const {
  if (!has_summer) return standard_offset;
  int64_t days = t + standard_offset;
  // Floor division, so instants before 1970 fall on the earlier day: -1 s is day -1, not day 0.
  days = days / kDay - (days % kDay < 0 ? 1 : 0);
  int y = 0, m = 0, d = 0;
  civil_from_days(days, y, m, d);
  // Start is a standard wall time and end a summer one, so each uses its own offset; for
  // CET-1CEST,M3.5.0,M10.5.0/3 in 2024 both land at 01:00 UTC.
  const int64_t start_at = WallSeconds(start, y) - standard_offset;
  const int64_t end_at = WallSeconds(end, y) - summer_offset;
  // When end precedes start within the year, as in the southern hemisphere, summer is everything
  // outside [end_at, start_at).
  const bool summer =
      start_at < end_at ? (t >= start_at && t < end_at) : !(t >= end_at && t < start_at);
  return summer ? summer_offset : standard_offset;
}

}  // namespace qk
