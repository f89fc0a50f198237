#include "access/failure_throttle.h"

#include <gtest/gtest.h>

namespace qk::host {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

IpAddress Address(uint8_t last) {
  IpAddress a{};
  a[15] = last;
  return a;
}

FailureThrottle::Options Small() {
  FailureThrottle::Options options;
  options.free_failures = 3;
  options.first_delay = milliseconds(100);
  options.max_delay = milliseconds(1000);
  options.forget_after = minutes(10);
  return options;
}

const auto kT0 = FailureThrottle::Clock::time_point() + minutes(60);

TEST(FailureThrottleTest, SequentialGuessesWaitLongerUpToTheCeilingThenAreForgotten) {
  FailureThrottle throttle(Small());
  // Each guess sent when the one before has been checked.
  const int expected_ms[] = {0, 0, 0, 100, 200, 400, 800, 1000, 1000};
  auto now = kT0;
  for (const int ms : expected_ms) {
    const auto turn = throttle.Attempt(Address(1), now);
    EXPECT_FALSE(turn.refused);
    EXPECT_EQ(turn.wait, milliseconds(ms));
    now += turn.wait;
  }
  EXPECT_EQ(throttle.Attempt(Address(2), now).wait, milliseconds(0))
      << "other addresses are not slowed";
  now += minutes(10);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(throttle.Attempt(Address(1), now).wait, milliseconds(0))
        << "attempts start again from one once forgotten";
  EXPECT_EQ(throttle.Attempt(Address(1), now).wait, milliseconds(100));
}

TEST(FailureThrottleTest, ParallelGuessesAreSpacedAsSequentialOnesAndRefusedBeyondTheCeiling) {
  FailureThrottle throttle(Small());
  // Guesses at the same instant: each waits for the slot after the one
  // before, as if sent when that one was checked; one whose slot lies beyond
  // the ceiling (1 s) is refused unchecked, and told when to come back.
  const int expected_ms[] = {0, 0, 0, 100, 300, 700};
  for (const int ms : expected_ms) {
    const auto turn = throttle.Attempt(Address(1), kT0);
    EXPECT_FALSE(turn.refused);
    EXPECT_EQ(turn.wait, milliseconds(ms));
  }
  for (int i = 0; i < 3; ++i) {
    const auto turn = throttle.Attempt(Address(1), kT0);
    EXPECT_TRUE(turn.refused);
    EXPECT_EQ(turn.wait, milliseconds(500)) << "700 + 800 - 1000: refusals are not counted";
  }
  const auto later = throttle.Attempt(Address(1), kT0 + milliseconds(500));
  EXPECT_FALSE(later.refused);
  EXPECT_EQ(later.wait, milliseconds(1000));
}

TEST(FailureThrottleTest, AKnownCallersAttemptNoLongerCounts) {
  FailureThrottle throttle(Small());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(throttle.Attempt(Address(1), kT0).wait, milliseconds(0));
    throttle.Succeeded(Address(1));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(throttle.Attempt(Address(1), kT0).wait, milliseconds(0));
  EXPECT_EQ(throttle.Attempt(Address(1), kT0).wait, milliseconds(100));
}

TEST(FailureThrottleTest, AFullTableForgetsTheQuietestAndKeepsTheAddressesStillGuessing) {
  FailureThrottle::Options options = Small();
  options.free_failures = 0;
  options.max_addresses = 16;
  FailureThrottle throttle(options);
  // Address 100 guesses on and on, one guess a second, held at the ceiling;
  // forty others come once each, one a second.
  for (uint8_t i = 0; i < 40; ++i) {
    throttle.Attempt(Address(i), kT0 + seconds(i + 1));
    EXPECT_FALSE(throttle.Attempt(Address(100), kT0 + seconds(i + 1)).refused);
  }
  EXPECT_EQ(throttle.Attempt(Address(100), kT0 + seconds(41)).wait, milliseconds(1000))
      << "the address still guessing stays held";
  EXPECT_EQ(throttle.Attempt(Address(39), kT0 + seconds(41)).wait, milliseconds(200))
      << "the newest is kept";
  EXPECT_EQ(throttle.Attempt(Address(0), kT0 + seconds(41)).wait, milliseconds(100))
      << "the quietest was forgotten: it starts again";
}

}  // namespace
}  // namespace qk::host
