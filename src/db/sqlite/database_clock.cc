/*
 * Converts an instant to the database's wall time. With no zone rule it uses the host's local
 * conversion. With a rule it adds that rule's offset at the instant, then rebases to the DateTime
 * epoch in milliseconds.
 */
#include "db/sqlite/database_clock.h"

#include <ctime>

#include "db/ora_error.h"

namespace qk::db::sqlite {

DatabaseClock::DatabaseClock(const std::string& tz) {
  // An empty zone leaves zone_ unset, so At falls back to the host's zone.
  if (tz.empty()) return;
  zone_ = ZoneRule::Parse(tz);
  if (!zone_) throw EOraError(1882, "timezone region not found (" + tz + ")");
}

DateTime DatabaseClock::Now() const { return At(static_cast<int64_t>(std::time(nullptr))); }

DateTime DatabaseClock::At(int64_t unix_seconds) const {
  if (!zone_) return local_from_unix(unix_seconds);
  // DateTime counts from 1899-12-30, 25,569 days before 1970-01-01.
  const int64_t wall = unix_seconds + zone_->OffsetAt(unix_seconds);
  return DateTime{(wall - days_from_civil(1899, 12, 30) * 86400) * 1000};
}

}  // namespace qk::db::sqlite
