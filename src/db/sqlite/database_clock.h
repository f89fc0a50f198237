// The database's clock. On Oracle, SYSDATE is the wall time of the database
// host, in that host's time zone, whatever zone the service's host is in;
// the embedded ERP is given that zone as a POSIX TZ string (none: the zone
// of the host it runs on).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/zone_rule.h"

namespace qk::db::sqlite {

class DatabaseClock {
 public:
  // The clock of the zone `tz`; "" for this host's zone. Raises
  // EOraError(1882) when `tz` is not a POSIX TZ string.
  explicit DatabaseClock(const std::string& tz);

  // The database's wall time now, to the second.
  DateTime Now() const;
  // Its wall time at the instant `unix_seconds`.
  DateTime At(int64_t unix_seconds) const;

 private:
  std::optional<ZoneRule> zone_;
};

}  // namespace qk::db::sqlite
