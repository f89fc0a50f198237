/*
 * Builds and checks PasswordHash records on top of Pbkdf2HmacSha256 and RandomBytes, drawing
 * 16-byte salts and deriving 32-byte hashes. PasswordMatches derives again with the stored salt
 * and iteration count and compares every byte. SpendPasswordEffort runs the same derivation and
 * throws the result away. The hex helpers turn salts and hashes into text and back.
 */
#include "base/password_hash.h"

namespace qk {
namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::vector<unsigned char> Derive(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
  return Pbkdf2HmacSha256(password, salt, iterations, kHashBytes);
}

// Whether the first `n` bytes of `a` and `b` are equal, in a time that does
// not depend on where they differ.
bool SameBytes(const unsigned char* a, const unsigned char* b, size_t n) {
  // The volatile accumulator keeps every step of the OR, so the loop covers all n bytes wherever
  // the first difference lies.
  volatile unsigned char differ = 0;
  for (size_t i = 0; i < n; ++i) differ = differ | (a[i] ^ b[i]);
  return differ == 0;
}

}  // namespace

bool PasswordHash::plausible() const {
  // The size check is what lets PasswordMatches read kHashBytes bytes of stored.hash.
  return iterations >= 1 && iterations <= kPasswordIterationsMax && !salt.empty() &&
         hash.size() == kHashBytes;
}

PasswordHash HashPassword(std::string_view password, int iterations) {
  PasswordHash out;
  out.iterations = iterations;
  out.salt.resize(kSaltBytes);
  // iterations is not checked here, and an exception from RandomBytes or the derivation propagates
  // to the caller.
  RandomBytes(out.salt.data(), out.salt.size());
  out.hash = Derive(password, out.salt, iterations);
  return out;
}

bool PasswordMatches(std::string_view password, const PasswordHash& stored) {
  if (!stored.plausible()) return false;
  const std::vector<unsigned char> hash = Derive(password, stored.salt, stored.iterations);
  return SameBytes(hash.data(), stored.hash.data(), kHashBytes);
}

void SpendPasswordEffort(std::string_view password, int iterations) {
  // Only the time spent matters: it grows with iterations as a real check's would, and the derived
  // bytes are discarded.
  Derive(password, std::vector<unsigned char>(kSaltBytes), iterations);
}

std::string ToHex(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    // The high nibble is written first, so 0xa5 gives "a5".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xf];
  }
  return hex;
}

std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // An even length keeps hex[i + 1] in range. An empty input gives an empty vector.
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = nibble(hex[i]);
    const int low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  return bytes;
}

}  // namespace qk
