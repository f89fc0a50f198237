// Network addresses and an allow-list of them ([SERVICO] PERMITIR=): IPv4
// and IPv6 addresses or CIDR blocks, separated by commas, semicolons or
// blanks ("10.0.0.0/8, 192.168.1.7, 2001:db8::/32, ::1"). An IPv4 client
// reaching an IPv6 socket (::ffff:a.b.c.d) is matched as the IPv4 address
// it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace qk::host {

// An address as 16 bytes; IPv4 as its IPv4-mapped IPv6 form.
using IpAddress = std::array<uint8_t, 16>;

// The address of a socket peer; nullopt for a family other than IPv4/IPv6.
std::optional<IpAddress> AddressOf(const sockaddr* peer);
// A numeric IPv4 or IPv6 address; nullopt for any other text.
std::optional<IpAddress> ParseIpAddress(std::string_view text);
// "192.168.1.7" or "2001:db8::1".
std::string AddressText(const IpAddress& address);
// 127.0.0.0/8 or ::1.
bool IsLoopback(const IpAddress& address);

class AddressList {
 public:
  // Throws std::invalid_argument naming the entry that is not an address or
  // a block (a prefix longer than the address, a host part after the "/" …).
  static AddressList Parse(std::string_view text);

  bool empty() const { return blocks_.empty(); }
  bool Contains(const IpAddress& address) const;

 private:
  struct Block {
    IpAddress network{};
    int prefix = 0;  // in bits of the 16-byte form
  };
  std::vector<Block> blocks_;
};

}  // namespace qk::host
