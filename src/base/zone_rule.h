// A time zone as a POSIX TZ string describes it: a standard offset from UTC
// and, optionally, a summer offset with the day and time it starts and ends
// in every year ("<-03>3", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT").
// Where the system's own zone functions cannot read such a string, the local
// time is worked out from this rule with our own calendar arithmetic, which
// holds for the years 1 to 9999.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qk {

struct ZoneRule {
  // A moment of each year: a day and the wall time of that day.
  struct Change {
    enum class Kind {
      kMonthWeekDay,  // Mm.w.d: day `weekday` (0 = Sunday) of week `week`
                      // (1-4, or 5 for the last) of month `month`
      kJulian,        // Jn: day `day` from 1 to 365, February 29 never counted
      kDayOfYear,     // n: day `day` from 0 to 365, February 29 counted
    };
    Kind kind = Kind::kMonthWeekDay;
    int month = 0, week = 0, weekday = 0, day = 0;
    int seconds = 7200;  // wall time of that day; may be negative or past 24 h
  };

  int standard_offset = 0;  // seconds east of UTC
  bool has_summer = false;
  int summer_offset = 0;  // seconds east of UTC while summer time is in force
  Change start;           // wall time in standard time
  Change end;             // wall time in summer time

  // The rule of a POSIX TZ string, nullopt when `tz` is not one (an IANA
  // zone name such as "America/Sao_Paulo" is not). A summer zone without
  // its dates changes on the second Sunday of March and the first Sunday of
  // November, as the C library does.
  static std::optional<ZoneRule> Parse(std::string_view tz);

  // Seconds east of UTC in force at `unix_seconds`.
  int OffsetAt(int64_t unix_seconds) const;
};

}  // namespace qk
