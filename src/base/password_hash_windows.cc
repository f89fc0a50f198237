/*
 * Implements the primitives with CNG. Two SHA-256 providers, one plain and one opened with the
 * HMAC flag, are opened once for the process. Sha256 and HmacSha256 each use one provider through
 * Digest, which runs create, hash and finish on a fresh hash object; Pbkdf2HmacSha256 uses the
 * HMAC one. Every failure becomes std::runtime_error.
 */
#include "base/password_hash.h"

#include <windows.h>
// <bcrypt.h> needs <windows.h> first.
#include <bcrypt.h>

#include <stdexcept>

namespace qk {
namespace {

// CNG's SHA-256, plain and keyed, opened once for the process; its handles
// may be used by several threads at once.
BCRYPT_ALG_HANDLE Algorithm(bool hmac) {
  static const BCRYPT_ALG_HANDLE plain = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    // A failed open stores nullptr. The error is raised only when a caller asks for this handle.
    return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
               ? h
               : nullptr;
  }();
  static const BCRYPT_ALG_HANDLE keyed = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                      BCRYPT_ALG_HANDLE_HMAC_FLAG))
               ? h
               : nullptr;
  }();
  BCRYPT_ALG_HANDLE h = hmac ? keyed : plain;
  if (!h) throw std::runtime_error("SHA-256 is not available from the system");
  return h;
}

// CNG takes a non-const PUCHAR even for input it only reads, so const is cast away here.
PUCHAR Bytes(const void* p) { return static_cast<PUCHAR>(const_cast<void*>(p)); }

void Digest(bool hmac, std::string_view key, std::string_view data, unsigned char* out) {
  BCRYPT_HASH_HANDLE h = nullptr;
  // The key reaches BCryptCreateHash only for HMAC; a plain digest passes no key.
  bool ok = BCRYPT_SUCCESS(BCryptCreateHash(Algorithm(hmac), &h, nullptr, 0,
                                            hmac ? Bytes(key.data()) : nullptr,
                                            static_cast<ULONG>(key.size()), 0));
  // Each step runs only if the previous one succeeded.
  ok = ok && BCRYPT_SUCCESS(BCryptHashData(h, Bytes(data.data()), static_cast<ULONG>(data.size()), 0));
  ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(h, out, kSha256Bytes, 0));
  // The hash object is destroyed before any throw, so a failure does not leak it.
  if (h) BCryptDestroyHash(h);
  if (!ok) throw std::runtime_error(hmac ? "HMAC-SHA256 failed" : "SHA-256 failed");
}

}  // namespace

void RandomBytes(void* out, size_t n) {
  // A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the system's default
  // generator.
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, static_cast<PUCHAR>(out), static_cast<ULONG>(n),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    throw std::runtime_error("no random bytes from the system");
}

void Sha256(std::string_view data, unsigned char (&digest)[kSha256Bytes]) {
  Digest(false, {}, data, digest);
}

std::string HmacSha256(std::string_view key, std::string_view message) {
  unsigned char digest[kSha256Bytes];
  Digest(true, key, message, digest);
  // The digest is always 32 bytes.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::vector<unsigned char> Pbkdf2HmacSha256(std::string_view password,
                                            const std::vector<unsigned char>& salt,
                                            int iterations, size_t out_size) {
  std::vector<unsigned char> out(out_size);
  // Counts below 1 are refused before the cast to ULONGLONG, where a negative int would turn into
  // a huge count.
  if (iterations < 1 ||
      !BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(
          Algorithm(true), Bytes(password.data()), static_cast<ULONG>(password.size()),
          Bytes(salt.data()), static_cast<ULONG>(salt.size()), static_cast<ULONGLONG>(iterations),
          out.data(), static_cast<ULONG>(out.size()), 0)))
    throw std::runtime_error("password hashing failed");
  return out;
}

// SecureZeroMemory is not removed by the optimizer.
void WipeSecret(void* p, size_t n) { SecureZeroMemory(p, n); }

}  // namespace qk
