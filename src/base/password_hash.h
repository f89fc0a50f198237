// Salted, slow password hashes: PBKDF2-HMAC-SHA256 from OpenSSL with a random
// salt per password and the iteration count kept beside the hash. The one way
// this system keeps a password it must check later (the embedded ERP's
// database users, the callers of `serve`); the clear text is never stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

inline constexpr const char* kPasswordAlgorithm = "PBKDF2-HMAC-SHA256";
// Iteration counts outside this range are refused as damaged.
inline constexpr int kPasswordIterationsMax = 10'000'000;

struct PasswordHash {
  int iterations = 0;
  std::vector<unsigned char> salt;  // 16 bytes for new hashes
  std::vector<unsigned char> hash;  // 32 bytes

  // Whether the fields can be a hash made here (salt present, hash size,
  // iterations in range).
  bool plausible() const;
};

// A new hash of `password` with a fresh random salt. Throws std::runtime_error
// when the system has no random bytes or the derivation fails.
PasswordHash HashPassword(std::string_view password, int iterations);

// Whether `password` hashes to `stored` (compared in constant time).
bool PasswordMatches(std::string_view password, const PasswordHash& stored);

// Spends the effort of one check, for names that do not exist, so that
// timing does not tell which names do.
void SpendPasswordEffort(std::string_view password, int iterations);

// Lower-case hexadecimal, and back (nullopt for odd lengths or non-digits).
std::string ToHex(const std::vector<unsigned char>& bytes);
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex);

}  // namespace qk
