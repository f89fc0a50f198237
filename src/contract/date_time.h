// Local date-times as the service and its database see them.
//
// A DateTime counts milliseconds from the zero date, 1899-12-30 00:00:00.000
// local time, which is what an absent dateTime parameter reads as and what a
// null date column reads as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qk {

struct CivilTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

struct DateTime {
  int64_t ms = 0;  // since 1899-12-30T00:00:00.000, local time

  static DateTime from_civil(const CivilTime& c);
  CivilTime civil() const;
  bool is_zero() const { return ms == 0; }
  friend bool operator==(DateTime a, DateTime b) { return a.ms == b.ms; }
};

// XML Schema dateTime text -> local date-time. With "Z" or an offset the instant
// is converted to the machine's local time; without a zone it is taken as local.
// A date without time part is accepted as midnight. nullopt when not valid.
std::optional<DateTime> parse_xsd_datetime(std::string_view text);

// yyyy-mm-ddThh:nn:ss.zzz followed by the machine's current offset ("Z" at 0).
std::string format_xsd_datetime(DateTime dt);

// "YYYY-MM-DD HH:MM:SS", the embedded ERP's storage form; and back.
std::string format_sql_datetime(DateTime dt);
std::optional<DateTime> parse_sql_datetime(std::string_view text);

// The machine's current offset from UTC in minutes (east positive).
int current_utc_offset_minutes();

}  // namespace qk
