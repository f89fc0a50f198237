// Salted, slow password hashes: PBKDF2-HMAC-SHA256 with a random salt per
// password and the iteration count kept beside the hash. The one way this
// system keeps a password it must check later (the embedded ERP's database
// users, the callers of `serve`); the clear text is never stored.
//
// With them, the few cryptographic primitives the system uses (random bytes,
// SHA-256, HMAC-SHA256), all from the operating system's own library:
// OpenSSL on POSIX, CNG (bcrypt.dll) on Windows.
#pragma once

#include <cstddef>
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

// `n` bytes from the system's secure random source. Throws std::runtime_error
// when it has none.
void RandomBytes(void* out, size_t n);

// SHA-256 of `data`.
inline constexpr size_t kSha256Bytes = 32;
void Sha256(std::string_view data, unsigned char (&digest)[kSha256Bytes]);

// HMAC-SHA256 of `message` under `key`: 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view message);

// PBKDF2-HMAC-SHA256 of `password` and `salt`, `out_size` bytes. Throws
// std::runtime_error when the derivation fails.
std::vector<unsigned char> Pbkdf2HmacSha256(std::string_view password,
                                            const std::vector<unsigned char>& salt,
                                            int iterations, size_t out_size);

// Overwrites memory that held a secret, in a way the compiler keeps.
void WipeSecret(void* p, size_t n);

// Lower-case hexadecimal, and back (nullopt for odd lengths or non-digits).
std::string ToHex(const std::vector<unsigned char>& bytes);
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex);

}  // namespace qk
