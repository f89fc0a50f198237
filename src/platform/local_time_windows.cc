#include "platform/local_time.h"

#include <windows.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/zone_rule.h"

// The C runtime's time functions stop at the year 3000 and read TZ in a form
// of their own, and SystemTimeToTzSpecificLocalTimeEx is missing from some
// systems that run Windows programs: the offset is worked out here from the
// zone's rule.

namespace qk::platform {
namespace {

ZoneRule::Change ChangeOf(const SYSTEMTIME& when) {
  ZoneRule::Change c;
  c.kind = ZoneRule::Change::Kind::kMonthWeekDay;
  c.month = when.wMonth;
  c.week = when.wDay;  // 1-5, 5 meaning the last
  c.weekday = when.wDayOfWeek;
  c.seconds = when.wHour * 3600 + when.wMinute * 60 + when.wSecond;
  return c;
}

// The zone chosen in Windows' settings, as its rule for `year` (Windows
// keeps the rules of past years where a zone changed them, e.g. a summer time
// abolished; where it has none for that year, the rule of today).
ZoneRule SystemZone(int year) {
  DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
  ZoneRule rule;
  if (GetDynamicTimeZoneInformation(&dynamic) == TIME_ZONE_ID_INVALID) return rule;
  TIME_ZONE_INFORMATION info{};
  if (!GetTimeZoneInformationForYear(static_cast<USHORT>(year), &dynamic, &info)) {
    info.Bias = dynamic.Bias;
    info.StandardBias = dynamic.StandardBias;
    info.DaylightBias = dynamic.DaylightBias;
    info.StandardDate = dynamic.StandardDate;
    info.DaylightDate = dynamic.DaylightDate;
  }
  rule.standard_offset = -static_cast<int>(info.Bias + info.StandardBias) * 60;
  if (info.DaylightDate.wMonth != 0 && info.StandardDate.wMonth != 0) {
    rule.has_summer = true;
    rule.summer_offset = -static_cast<int>(info.Bias + info.DaylightBias) * 60;
    rule.start = ChangeOf(info.DaylightDate);
    rule.end = ChangeOf(info.StandardDate);
  }
  return rule;
}

struct Zone {
  std::mutex mu;
  std::string tz;                     // the TZ the rule below was read from
  std::optional<ZoneRule> from_tz;    // its rule, when TZ is a POSIX TZ string
  std::map<int, ZoneRule> system;     // Windows' zone by year, read once each
};

Zone& TheZone() {
  static Zone* zone = new Zone;  // used until the process ends
  return *zone;
}

// The rule in force around `unix_seconds`: TZ's when it holds a POSIX TZ
// string, else Windows' zone for that year (a zone name in TZ is left to the
// system, which maps it where it knows it).
ZoneRule RuleAt(int64_t unix_seconds) {
  Zone& zone = TheZone();
  const char* tz = std::getenv("TZ");
  std::lock_guard<std::mutex> lock(zone.mu);
  if (tz && *tz) {
    if (zone.tz != tz) {
      zone.tz = tz;
      zone.from_tz = ZoneRule::Parse(tz);
    }
    if (zone.from_tz) return *zone.from_tz;
  }
  // The year of the UTC time: a rule changes at most at a year's turn by the
  // few hours of the offset, where both years' rules agree.
  int year = 0, month = 0, day = 0;
  civil_from_days(unix_seconds >= 0 ? unix_seconds / 86400 : (unix_seconds - 86399) / 86400, year,
                  month, day);
  const auto it = zone.system.find(year);
  if (it != zone.system.end()) return it->second;
  return zone.system.emplace(year, SystemZone(year)).first->second;
}

}  // namespace

int LocalUtcOffsetSeconds(int64_t unix_seconds) { return RuleAt(unix_seconds).OffsetAt(unix_seconds); }

int64_t UnixFromLocalTime(int year, int month, int day, int hour, int minute, int second) {
  const int64_t wall_days = days_from_civil(year, month, day);
  const ZoneRule rule = RuleAt(wall_days * 86400);
  const int64_t wall = wall_days * 86400 + hour * 3600 + minute * 60 + second;
  // The offset in force an offset before the wall time, then at the guess.
  const int64_t guess = wall - rule.OffsetAt(wall - rule.standard_offset);
  return wall - rule.OffsetAt(guess);
}

void SetTimeZone(const char* tz) {
  if (tz)
    _putenv_s("TZ", tz);
  else
    _putenv_s("TZ", "");
}

}  // namespace qk::platform
