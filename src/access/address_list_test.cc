/*
 * Tests the address helpers and AddressList through socket peers built by platform::SocketAddress,
 * so IPv4, IPv6 and IPv4-mapped peers reach AddressOf as a server would see them. Parse gets mixed
 * separators and both families, every refusal must quote the bad entry, and loopback and text
 * forms are checked for each family.
 */
#include "access/address_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/net.h"

namespace qk::host {
namespace {

// The address as a socket peer: IPv4, IPv6, or IPv4 mapped into IPv6 (an
// IPv4 client of an IPv6 socket).
IpAddress Peer(const char* text) {
  const std::optional<platform::SocketAddress> peer = platform::SocketAddress::Numeric(text, 80);
  EXPECT_TRUE(peer) << text;
  // After recording the failure it returns an empty address, so the test goes on.
  return peer ? *AddressOf(peer->get()) : IpAddress{};
}

TEST(AddressListTest, MatchesAddressesAndBlocksOfBothFamilies) {
  const AddressList list =
      AddressList::Parse(" 10.0.0.0/8, 192.168.1.7;2001:db8::/32  fe80::1/128 172.16.0.0/12");
  const struct {
    const char* peer;
    bool allowed;
  } cases[] = {
      {"10.1.2.3", true},         {"11.0.0.1", false},
      {"192.168.1.7", true},      {"192.168.1.8", false},
      {"172.31.255.255", true},   {"172.32.0.0", false},
      {"2001:db8::5", true},      {"2001:db9::5", false},
      {"fe80::1", true},          {"fe80::2", false},
      {"::ffff:10.9.9.9", true},  // IPv4 client of an IPv6 socket
      {"::ffff:11.9.9.9", false}, {"::1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Contains(Peer(c.peer)), c.allowed) << c.peer;
  EXPECT_TRUE(AddressList::Parse("").empty());
  EXPECT_TRUE(AddressList::Parse("0.0.0.0/0").Contains(Peer("203.0.113.9")));
  EXPECT_FALSE(AddressList::Parse("0.0.0.0/0").Contains(Peer("2001:db8::1")));
}

TEST(AddressListTest, RefusesWhatIsNotAnAddressOrBlockNamingIt) {
  for (const char* bad : {"10.0.0.0/33", "10.0.0.1/8", "2001:db8::/129", "example.com", "10.0.0.0/",
                          "10.0.0.0/x", "10.0.0", "::1/-1"}) {
    try {
      // A good entry comes first, so the message must name the bad second entry rather than
      // whatever comes first.
      AddressList::Parse(std::string("127.0.0.1, ") + bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
}

TEST(AddressListTest, LoopbackAndText) {
  for (const char* a : {"127.0.0.1", "127.255.0.9", "::1", "::ffff:127.0.0.1"})
    EXPECT_TRUE(IsLoopback(Peer(a))) << a;
  for (const char* a : {"0.0.0.0", "10.0.0.1", "::", "::2"}) EXPECT_FALSE(IsLoopback(Peer(a))) << a;
  // A mapped peer prints in dotted IPv4 form.
  EXPECT_EQ(AddressText(Peer("::ffff:10.1.2.3")), "10.1.2.3");
  EXPECT_EQ(AddressText(Peer("2001:db8::1")), "2001:db8::1");
}

}  // namespace
}  // namespace qk::host
