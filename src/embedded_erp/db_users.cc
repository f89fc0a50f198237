#include "embedded_erp/db_users.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <vector>

#include "db/ora_error.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

constexpr char kAlgorithm[] = "PBKDF2-HMAC-SHA256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string ToHex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0xf];
  }
  return hex;
}

std::vector<unsigned char> FromHex(const std::string& hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<unsigned char> bytes;
  if (hex.size() % 2 != 0) return bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = nibble(hex[i]);
    const int low = nibble(hex[i + 1]);
    if (high < 0 || low < 0) return {};
    bytes.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  return bytes;
}

std::array<unsigned char, kHashBytes> Derive(const std::string& password,
                                             const std::vector<unsigned char>& salt,
                                             int iterations) {
  std::array<unsigned char, kHashBytes> hash{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(hash.size()), hash.data()) != 1) {
    throw Exception("embedded ERP: password hashing failed");
  }
  return hash;
}

// Oracle folds unquoted names to upper case.
std::string FoldName(const std::string& user) {
  std::string folded = user;
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

bool IsOracleIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '$' && c != '#') return false;
  }
  return true;
}

[[noreturn]] void Deny() { throw db::EOraError(1017, "invalid username/password; logon denied"); }

}  // namespace

void AddUser(sqlite3* db, const std::string& user, const std::string& password) {
  if (!IsOracleIdentifier(user)) {
    throw Exception("invalid database user name \"" + user +
                    "\": it must begin with a letter and hold only letters, digits, _, $ "
                    "or # (at most 128 characters)");
  }
  if (password.empty()) throw Exception("the password of database user " + user + " is empty");
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
    throw Exception("embedded ERP: no random bytes for the password salt");
  }
  const auto hash = Derive(password, salt, kPasswordIterations);
  Statement insert(db,
                   "INSERT INTO QKDBUSUARIO (USUARIO, ALGORITMO, ITERACOES, SAL, HASH) "
                   "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (USUARIO) DO UPDATE SET "
                   "ALGORITMO = excluded.ALGORITMO, ITERACOES = excluded.ITERACOES, "
                   "SAL = excluded.SAL, HASH = excluded.HASH");
  insert.Run(FoldName(user), kAlgorithm, kPasswordIterations, ToHex(salt.data(), salt.size()),
             ToHex(hash.data(), hash.size()));
}

void Authenticate(sqlite3* db, const std::string& user, const std::string& password) {
  sqlite3_stmt* probe = nullptr;
  static constexpr char kSql[] =
      "SELECT ALGORITMO, ITERACOES, SAL, HASH FROM QKDBUSUARIO WHERE USUARIO = ?1";
  if (sqlite3_prepare_v2(db, kSql, -1, &probe, nullptr) != SQLITE_OK) {
    sqlite3_finalize(probe);
    throw Exception("not an embedded ERP database (it has no table of database users)");
  }
  sqlite3_finalize(probe);
  Statement lookup(db, kSql);
  lookup.Bind(1, FoldName(user));
  if (!lookup.Step()) {
    // Spend the same effort as for a known user, so that timing does not tell
    // which names exist.
    Derive(password, std::vector<unsigned char>(kSaltBytes), kPasswordIterations);
    Deny();
  }
  const std::string algorithm = lookup.ColumnText(0);
  const int64_t iterations = lookup.ColumnInt(1);
  const auto salt = FromHex(lookup.ColumnText(2));
  const auto stored = FromHex(lookup.ColumnText(3));
  lookup.Reset();
  if (algorithm != kAlgorithm || iterations < 1 || iterations > 10'000'000 || salt.empty() ||
      stored.size() != kHashBytes) {
    throw Exception("embedded ERP: the stored password hash of user " + FoldName(user) +
                    " is damaged");
  }
  const auto hash = Derive(password, salt, static_cast<int>(iterations));
  if (CRYPTO_memcmp(hash.data(), stored.data(), kHashBytes) != 0) Deny();
}

}  // namespace qk::embedded_erp
