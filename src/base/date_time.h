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

// "YYYY-MM-DD HH:MM:SS", the embedded ERP's storage form; and back.
std::string format_sql_datetime(DateTime dt);
std::optional<DateTime> parse_sql_datetime(std::string_view text);

// The machine's current offset from UTC in minutes (east positive).
int current_utc_offset_minutes();

// The local wall time of the instant whose UTC wall time is `utc`.
DateTime local_from_utc(DateTime utc);

// The local wall time of an instant in seconds since 1970-01-01 UTC.
DateTime local_from_unix(int64_t unix_seconds);
// The local wall time now, to the second.
DateTime local_now();
// The instant (seconds since 1970-01-01 UTC) whose local wall time is
// `local`, to the second; see platform::UnixFromLocalTime for the wall times
// a change of summer time skips or repeats.
int64_t unix_from_local(DateTime local);

// The calendar years a date-time may carry: what the database stores as a
// four-digit year and reads back.
inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 9999;

// Days of month m (1-12) of year y in the proleptic Gregorian calendar.
int days_in_month(int y, int m);

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d);
void civil_from_days(int64_t days, int& y, int& m, int& d);

// Reads exactly n decimal digits of s at pos into out; false when any is
// missing or not a digit, and for n above 9 (the value could overflow).
bool read_digits(std::string_view s, size_t pos, size_t n, int& out);

}  // namespace qk
