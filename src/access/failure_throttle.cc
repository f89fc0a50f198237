#include "access/failure_throttle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qk::host {

size_t FailureThrottle::Hash::operator()(const IpAddress& a) const {
  uint64_t h[2];
  std::memcpy(h, a.data(), sizeof h);
  return std::hash<uint64_t>()(h[0] * 0x9e3779b97f4a7c15ULL ^ h[1]);
}

void FailureThrottle::MakeRoom(Clock::time_point now) {
  for (auto it = records_.begin(); it != records_.end();)
    it = now - it->second.last >= options_.forget_after ? records_.erase(it) : std::next(it);
  if (records_.size() < options_.max_addresses) return;
  // Forgetting an eighth at once keeps the cost of a full table at a scan per
  // eighth of its size, not per new address.
  std::vector<std::pair<Clock::time_point, IpAddress>> by_age;
  by_age.reserve(records_.size());
  for (const auto& [address, record] : records_) by_age.emplace_back(record.last, address);
  const size_t forget = std::max<size_t>(1, by_age.size() / 8);
  std::nth_element(by_age.begin(), by_age.begin() + (forget - 1), by_age.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < forget; ++i) records_.erase(by_age[i].second);
}

FailureThrottle::Turn FailureThrottle::Attempt(const IpAddress& address, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mu_);
  if (records_.size() >= options_.max_addresses && !records_.count(address)) MakeRoom(now);
  Record& r = records_[address];
  if (r.attempts > 0 && now - r.last >= options_.forget_after) r = Record{};
  const int owed = r.attempts - options_.free_failures + 1;
  if (owed <= 0) {
    ++r.attempts;
    r.last = now;
    return {};
  }
  Clock::duration delay = options_.first_delay;
  for (int i = 1; i < owed && delay < options_.max_delay; ++i) delay *= 2;
  delay = std::min(delay, options_.max_delay);
  // After the address's last held attempt, as if it had been sent after that
  // one was checked.
  const Clock::time_point slot = std::max(now, r.slot) + delay;
  if (slot - now > options_.max_delay) return {r.slot + delay - options_.max_delay - now, true};
  ++r.attempts;
  r.last = now;
  r.slot = slot;
  return {slot - now, false};
}

void FailureThrottle::Succeeded(const IpAddress& address) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = records_.find(address);
  if (it != records_.end() && it->second.attempts > 0) --it->second.attempts;
}

}  // namespace qk::host
