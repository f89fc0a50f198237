#include "access/failure_throttle.h"

#include <gtest/gtest.h>

namespace qk::host {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

IpAddress Address(uint8_t last) {
  IpAddress a{};
  a[15] = last;
  return a;
}

TEST(FailureThrottleTest, DelaysGrowAfterTheFreeFailuresUpToTheCeilingThenAreForgotten) {
  FailureThrottle::Options options;
  options.free_failures = 3;
  options.first_delay = milliseconds(100);
  options.max_delay = milliseconds(1000);
  options.forget_after = minutes(10);
  FailureThrottle throttle(options);
  const auto t0 = FailureThrottle::Clock::time_point() + minutes(60);
  // Delay owed after each failure.
  const int expected_ms[] = {0, 0, 0, 100, 200, 400, 800, 1000, 1000};
  for (const int ms : expected_ms) {
    throttle.Failed(Address(1), t0);
    EXPECT_EQ(throttle.Delay(Address(1), t0), milliseconds(ms));
  }
  EXPECT_EQ(throttle.Delay(Address(2), t0), milliseconds(0)) << "other addresses are not slowed";
  EXPECT_EQ(throttle.Delay(Address(1), t0 + minutes(10)), milliseconds(0));
  throttle.Failed(Address(1), t0 + minutes(10));
  EXPECT_EQ(throttle.Delay(Address(1), t0 + minutes(10)), milliseconds(0))
      << "failures start again from one once forgotten";
}

TEST(FailureThrottleTest, KeepsAtMostTheConfiguredNumberOfAddresses) {
  FailureThrottle::Options options;
  options.free_failures = 0;
  options.max_addresses = 4;
  FailureThrottle throttle(options);
  const auto now = FailureThrottle::Clock::time_point() + minutes(60);
  for (uint8_t i = 0; i < 10; ++i) throttle.Failed(Address(i), now);
  int remembered = 0;
  for (uint8_t i = 0; i < 10; ++i) remembered += throttle.Delay(Address(i), now).count() > 0;
  EXPECT_LE(remembered, 4);
  EXPECT_GT(throttle.Delay(Address(9), now).count(), 0) << "the newest is kept";
}

}  // namespace
}  // namespace qk::host
