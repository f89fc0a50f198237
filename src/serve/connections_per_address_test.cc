/*
 * Checks that an address at its limit is refused without being counted, and that other addresses
 * still get in. It also checks that Give frees a place and that a limit of 0 refuses nothing.
 */
#include "serve/connections_per_address.h"

#include <gtest/gtest.h>

namespace qk::host {
namespace {

// The addresses differ only in their last byte, so each value of `last` gives its own map key.
IpAddress Address(uint8_t last) {
  IpAddress a{};
  a[10] = a[11] = 0xff;  // IPv4-mapped 10.0.0.last
  a[12] = 10;
  a[15] = last;
  return a;
}

TEST(ConnectionsPerAddressTest, EachAddressUpToItsLimitAndAClosedConnectionFreesItsPlace) {
  ConnectionsPerAddress counts(2);
  const IpAddress a = Address(1), b = Address(2);
  EXPECT_TRUE(counts.Take(a));
  EXPECT_TRUE(counts.Take(a));
  EXPECT_FALSE(counts.Take(a)) << "a third connection of the same address";
  EXPECT_TRUE(counts.Take(b)) << "other addresses are not held back";
  counts.Give(a);
  EXPECT_TRUE(counts.Take(a));
  EXPECT_FALSE(counts.Take(a)) << "the refused Take counted nothing";
}

TEST(ConnectionsPerAddressTest, WithoutALimitNothingIsRefused) {
  ConnectionsPerAddress counts(0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(counts.Take(Address(1)));
}

}  // namespace
}  // namespace qk::host
