/*
 * Converts socket peers and numeric text into one 16-byte form, with IPv4 held as its IPv4-mapped
 * IPv6 address, so one comparison serves both families. AddressList::Parse splits the text into
 * entries, turns each into a network and a prefix counted in bits of that form, and throws on the
 * first bad entry. Contains then tests a peer against each block in turn. AddressOf and
 * ParseIpAddress must map IPv4 the same way, or peers and list entries would never match.
 */
#include "access/address_list.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "platform/net.h"

namespace qk::host {
namespace {

// The first 12 bytes of ::ffff:a.b.c.d; the IPv4 bytes follow at offset 12.
constexpr IpAddress kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

IpAddress MapV4(const void* v4) {
  IpAddress out = kMappedPrefix;
  std::memcpy(out.data() + 12, v4, 4);
  return out;
}

bool IsMappedV4(const IpAddress& a) { return std::memcmp(a.data(), kMappedPrefix.data(), 12) == 0; }

// Whether the first `bits` bits of `a` and `b` are equal.
bool SamePrefix(const IpAddress& a, const IpAddress& b, int bits) {
  // Whole bytes are compared first, then the leading `rest` bits of the next byte: for bits 12,
  // byte 0 is compared whole and byte 1 under mask 0xf0.
  const int bytes = bits / 8;
  if (std::memcmp(a.data(), b.data(), static_cast<size_t>(bytes)) != 0) return false;
  const int rest = bits % 8;
  // Returning here also keeps a[16] from being read when bits is 128.
  if (rest == 0) return true;
  const uint8_t mask = static_cast<uint8_t>(0xff << (8 - rest));
  return (a[bytes] & mask) == (b[bytes] & mask);
}

}  // namespace

std::optional<IpAddress> AddressOf(const sockaddr* peer) {
  IpAddress out;
  // The byte count AddressBytes returns selects the family: 4 is mapped, 16 is kept as is, and any
  // other count yields nullopt.
  switch (platform::AddressBytes(peer, out.data())) {
    case 4: return MapV4(out.data());
    case 16: return out;
  }
  return std::nullopt;
}

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
  unsigned char raw[16];
  IpAddress out;
  // Same family choice as AddressOf, so text and peers meet in the same form.
  switch (platform::ParseAddress(std::string(text), raw)) {
    case 4: return MapV4(raw);
    case 16: std::memcpy(out.data(), raw, 16); return out;
  }
  return std::nullopt;
}

std::string AddressText(const IpAddress& address) {
  return IsMappedV4(address) ? platform::FormatAddress(address.data() + 12, 4)
                             : platform::FormatAddress(address.data(), 16);
}

bool IsLoopback(const IpAddress& address) {
  if (IsMappedV4(address)) return address[12] == 127;
  static constexpr IpAddress kV6Loopback = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return address == kV6Loopback;
}

AddressList AddressList::Parse(std::string_view text) {
  AddressList list;
  size_t at = 0;
  while (at < text.size()) {
    // Separators may lead or repeat, and a run of them yields no empty entry.
    const size_t start = text.find_first_not_of(" \t,;", at);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t,;", start);
    if (end == std::string_view::npos) end = text.size();
    at = end;
    const std::string entry(text.substr(start, end - start));
    const auto bad = [&entry](const char* why) {
      return std::invalid_argument("\"" + entry + "\" is not " + why);
    };

    const size_t slash = entry.find('/');
    // Without a slash, substr takes the whole entry as the host.
    const std::string host = entry.substr(0, slash);
    Block block;
    const std::optional<IpAddress> address = ParseIpAddress(host);
    if (!address) throw bad("an IPv4 or IPv6 address or block");
    block.network = *address;
    // An IPv4 block's prefix counts the IPv4 bits.
    const int width = IsMappedV4(*address) && host.find(':') == std::string::npos ? 32 : 128;
    int prefix = width;
    if (slash != std::string::npos) {
      const char* first = entry.c_str() + slash + 1;
      const char* last = entry.c_str() + entry.size();
      // from_chars accepts a leading '-', so "-1" parses and the range test refuses it; text after
      // the digits, as in "8x", leaves r.ptr short of last.
      const auto r = std::from_chars(first, last, prefix);
      if (first == last || r.ec != std::errc() || r.ptr != last || prefix < 0 || prefix > width)
        throw bad(width == 32 ? "a block: the prefix must be 0 to 32"
                              : "a block: the prefix must be 0 to 128");
    }
    block.prefix = prefix + (128 - width);
    // A block written with host bits (10.1.2.3/8) is most likely a typing
    // error: refuse it rather than guess which was meant.
    IpAddress masked{};
    // Copies only the prefix bits of network, so any bit set beyond the prefix makes masked
    // differ.
    for (int bit = 0; bit < block.prefix; ++bit)
      masked[bit / 8] |= static_cast<uint8_t>(block.network[bit / 8] & (0x80 >> (bit % 8)));
    if (masked != block.network) throw bad("a block: it has bits set after its prefix");
    list.blocks_.push_back(block);
  }
  return list;
}

bool AddressList::Contains(const IpAddress& address) const {
  // Blocks are tried in order; an empty list contains nothing.
  for (const Block& b : blocks_)
    if (SamePrefix(address, b.network, b.prefix)) return true;
  return false;
}

}  // namespace qk::host
