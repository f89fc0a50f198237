#include "access/failure_throttle.h"

#include <cstring>

namespace qk::host {

size_t FailureThrottle::Hash::operator()(const IpAddress& a) const {
  uint64_t h[2];
  std::memcpy(h, a.data(), sizeof h);
  return std::hash<uint64_t>()(h[0] * 0x9e3779b97f4a7c15ULL ^ h[1]);
}

FailureThrottle::Clock::duration FailureThrottle::Delay(const IpAddress& address,
                                                        Clock::time_point now) const {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = records_.find(address);
  if (it == records_.end() || now - it->second.last >= options_.forget_after) return {};
  const int owed = it->second.failures - options_.free_failures;
  if (owed <= 0) return {};
  Clock::duration delay = options_.first_delay;
  for (int i = 1; i < owed && delay < options_.max_delay; ++i) delay *= 2;
  return std::min(delay, options_.max_delay);
}

void FailureThrottle::Failed(const IpAddress& address, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  if (records_.size() >= options_.max_addresses && !records_.count(address)) {
    for (auto it = records_.begin(); it != records_.end();)
      it = now - it->second.last >= options_.forget_after ? records_.erase(it) : std::next(it);
    if (records_.size() >= options_.max_addresses) records_.clear();
  }
  Record& r = records_[address];
  if (r.failures > 0 && now - r.last >= options_.forget_after) r.failures = 0;
  ++r.failures;
  r.last = now;
}

}  // namespace qk::host
