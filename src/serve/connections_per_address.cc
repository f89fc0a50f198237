/*
 * Counts open connections per address under one mutex, erasing an address when its count falls to
 * zero.
 */
#include "serve/connections_per_address.h"

namespace qk::host {

bool ConnectionsPerAddress::Take(const IpAddress& address) {
  if (!limited()) return true;
  std::lock_guard lock(mutex_);
  const auto [entry, added] = held_.try_emplace(address, 0u);
  if (entry->second >= limit_) return false;
  ++entry->second;
  return true;
}

void ConnectionsPerAddress::Give(const IpAddress& address) {
  if (!limited()) return;
  std::lock_guard lock(mutex_);
  const auto found = held_.find(address);
  // A Give without a counted Take is ignored.
  if (found == held_.end()) return;
  if (--found->second == 0) held_.erase(found);
}

}  // namespace qk::host
