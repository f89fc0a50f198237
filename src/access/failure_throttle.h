// Credential guessing from one address is slowed down: the first few
// attempts from an address are checked at once, each further one waits
// before it is checked, twice as long as the one before, up to a ceiling.
// An address is forgotten some minutes after its last attempt.
//
// An attempt counts as a failure from the moment it starts until it is known
// to have succeeded, and the waits of one address are laid end to end: N
// guesses sent in parallel are checked no sooner than N guesses sent one
// after the other, and one that would wait beyond the ceiling is refused
// unchecked. The waiting itself is done without holding a thread (see
// ConnectionDelays).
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
    int free_failures = 5;  // attempts checked at once, counted since the last forgetting
    Clock::duration first_delay = std::chrono::milliseconds(500);
    Clock::duration max_delay = std::chrono::seconds(16);
    Clock::duration forget_after = std::chrono::minutes(15);
    // Beyond that many addresses the quietest eighth (the longest since
    // their last attempt) is forgotten.
    size_t max_addresses = 100000;
  };

  FailureThrottle() : FailureThrottle(Options()) {}
  explicit FailureThrottle(Options options) : options_(options) {}

  // What an attempt is told when it starts.
  struct Turn {
    // How long it waits before it is checked (zero for a free one); when
    // refused, how long until an attempt may be held again.
    Clock::duration wait{};
    // So many attempts of the address are already waiting that this one
    // would wait longer than the ceiling: it is neither checked nor counted.
    bool refused = false;
  };
  // A credential from `address` is about to be checked: the attempt is
  // counted unless refused. Thread-safe.
  Turn Attempt(const IpAddress& address, Clock::time_point now);
  // The attempt turned out to be a known caller's: it no longer counts.
  void Succeeded(const IpAddress& address);

 private:
  struct Record {
    int attempts = 0;         // counted as failures
    Clock::time_point last;   // the last attempt's start
    Clock::time_point slot;   // when the last held attempt may be checked
  };
  struct Hash {
    size_t operator()(const IpAddress& a) const;
  };
  void MakeRoom(Clock::time_point now);  // mu_ held

  const Options options_;
  std::mutex mu_;
  std::unordered_map<IpAddress, Record, Hash> records_;
};

}  // namespace qk::host
