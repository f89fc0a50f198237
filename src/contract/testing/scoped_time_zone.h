// Test helper: runs a scope under a given local time zone (a POSIX TZ string
// such as "<-03>3", so that no zone database is needed) and restores the
// previous one afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/local_time.h"

namespace qk::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    platform::SetTimeZone(tz);
  }
  ~ScopedTimeZone() { platform::SetTimeZone(old_ ? old_->c_str() : nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace qk::testing
