#include "contract/date_time.h"

#include <cstdio>

namespace qk {

std::optional<DateTime> parse_xsd_datetime(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  CivilTime c;
  // Years 1-9999 only: four digits, no sign. Longer years (allowed by XML
  // Schema) and years before 1 cannot be stored and read back.
  size_t p = 0;
  while (p < s.size() && s[p] >= '0' && s[p] <= '9') ++p;
  if (p != 4 || !read_digits(s, 0, 4, c.year) || c.year < kMinYear) return std::nullopt;
  if (p >= s.size() || s[p] != '-' || !read_digits(s, p + 1, 2, c.month)) return std::nullopt;
  p += 3;
  if (p >= s.size() || s[p] != '-' || !read_digits(s, p + 1, 2, c.day)) return std::nullopt;
  p += 3;
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > days_in_month(c.year, c.month))
    return std::nullopt;
  if (p < s.size() && s[p] == 'T') {
    if (!read_digits(s, p + 1, 2, c.hour) || p + 3 >= s.size() || s[p + 3] != ':' ||
        !read_digits(s, p + 4, 2, c.minute) || p + 6 >= s.size() || s[p + 6] != ':' ||
        !read_digits(s, p + 7, 2, c.second))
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
    if (c.hour == 24 && (c.minute != 0 || c.second != 0 || c.millisecond != 0)) return std::nullopt;
  }
  const DateTime local = DateTime::from_civil(c);
  if (p == s.size()) return local;
  int offset = 0;
  if (s[p] == 'Z' && p + 1 == s.size()) {
    offset = 0;
  } else if ((s[p] == '+' || s[p] == '-') && p + 6 == s.size() && s[p + 3] == ':') {
    int oh = 0, om = 0;
    if (!read_digits(s, p + 1, 2, oh) || !read_digits(s, p + 4, 2, om)) return std::nullopt;
    offset = (oh * 60 + om) * (s[p] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // The text named an instant: find its UTC seconds, then the local wall time,
  // which the offset may have moved out of the years that can be stored.
  const DateTime result = local_from_utc(DateTime{local.ms - offset * 60000LL});
  const int year = result.civil().year;
  if (year < kMinYear || year > kMaxYear) return std::nullopt;
  return result;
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

}  // namespace qk
