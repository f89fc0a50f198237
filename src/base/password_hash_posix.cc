/*
 * Implements the primitives with OpenSSL: RAND_bytes for random bytes, EVP_Digest for SHA-256, and
 * the one-call HMAC and PKCS5_PBKDF2_HMAC functions. The SHA-256 method is fetched once and reused
 * by every digest.
 */
#include "base/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace qk {
namespace {

// SHA-256, fetched from the provider once for the process (a fetch per call
// costs more than the digest of a few dozen bytes).
const EVP_MD* Sha256Method() {
  // Initialized once, on first use, by the language's static initialization. If the fetch fails,
  // the built-in EVP_sha256() is used.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md ? md : EVP_sha256();
}

}  // namespace

void RandomBytes(void* out, size_t n) {
  if (RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(n)) != 1)
    throw std::runtime_error("no random bytes from the system");
}

void Sha256(std::string_view data, unsigned char (&digest)[kSha256Bytes]) {
  unsigned char full[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), full, &size, Sha256Method(), nullptr);
  // Only the first kSha256Bytes of the EVP_MAX_MD_SIZE buffer are copied out.
  std::copy(full, full + kSha256Bytes, digest);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &size))
    throw std::runtime_error("HMAC-SHA256 failed");
  // HMAC sets size, which is 32 for SHA-256.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::vector<unsigned char> Pbkdf2HmacSha256(std::string_view password,
                                            const std::vector<unsigned char>& salt,
                                            int iterations, size_t out_size) {
  std::vector<unsigned char> out(out_size);
  // OpenSSL returns 1 on success. Any other result becomes the exception below.
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1) {
    throw std::runtime_error("password hashing failed");
  }
  return out;
}

// OPENSSL_cleanse writes in a way the optimizer does not drop.
void WipeSecret(void* p, size_t n) { OPENSSL_cleanse(p, n); }

}  // namespace qk
