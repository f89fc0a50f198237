// The machine's local time zone: the TZ environment variable where it is set
// (a POSIX TZ string, or on POSIX systems also a zone name of the system's
// zone database), else the system's own zone (on Windows, the zone chosen in
// its settings).
#pragma once

#include <cstdint>

namespace qk::platform {

// Seconds east of UTC of the local time at the instant `unix_seconds`, for
// any instant of the years 1 to 9999.
int LocalUtcOffsetSeconds(int64_t unix_seconds);

// The instant whose local wall time is the given one (a valid date and time
// of day). A wall time skipped by a change to summer time, or met twice
// when it ends, is resolved as the C library's mktime does on POSIX.
int64_t UnixFromLocalTime(int year, int month, int day, int hour, int minute, int second);

// Sets TZ for this process (nullptr unsets it); the next question above
// answers in that zone.
void SetTimeZone(const char* tz);

}  // namespace qk::platform
