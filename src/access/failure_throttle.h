// Repeated credential failures from one address slow that address down:
// after a few free failures, each further credential from it waits before it
// is checked, twice as long after every failure, up to a ceiling. An address
// is forgotten some minutes after its last failure. The waiting itself is
// done without holding a thread (see ConnectionDelays).
#pragma once

#include <chrono>
#include <mutex>
#include <unordered_map>

#include "access/address_list.h"

namespace qk::host {

class FailureThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  struct Options {
    int free_failures = 5;
    Clock::duration first_delay = std::chrono::milliseconds(500);
    Clock::duration max_delay = std::chrono::seconds(16);
    Clock::duration forget_after = std::chrono::minutes(15);
    size_t max_addresses = 100000;  // beyond that the quietest are forgotten
  };

  FailureThrottle() : FailureThrottle(Options()) {}
  explicit FailureThrottle(Options options) : options_(options) {}

  // How long a credential from `address` waits before it is checked.
  Clock::duration Delay(const IpAddress& address, Clock::time_point now) const;
  void Failed(const IpAddress& address, Clock::time_point now);

 private:
  struct Record {
    int failures = 0;
    Clock::time_point last;
  };
  struct Hash {
    size_t operator()(const IpAddress& a) const;
  };

  const Options options_;
  mutable std::mutex mu_;
  std::unordered_map<IpAddress, Record, Hash> records_;
};

}  // namespace qk::host
