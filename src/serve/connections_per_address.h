// How many connections each client address holds at once, across all of
// serve's workers, against the administrator's limit.
#pragma once

#include <map>
#include <mutex>

#include "access/address_list.h"

namespace qk::host {

class ConnectionsPerAddress {
 public:
  explicit ConnectionsPerAddress(unsigned limit) : limit_(limit) {}  // 0: no limit

  bool limited() const { return limit_ != 0; }
  // Counts one more connection of the address; false, counting nothing, when
  // it already holds its limit. Without a limit nothing is counted.
  bool Take(const IpAddress& address);
  // A connection that Take let in has closed.
  void Give(const IpAddress& address);

 private:
  const unsigned limit_;
  std::mutex mutex_;
  std::map<IpAddress, unsigned> held_;
};

}  // namespace qk::host
