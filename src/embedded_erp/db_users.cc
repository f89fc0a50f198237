/*
 * Adds and checks the logins of the embedded ERP, kept in QKDBUSUARIO as one row per user name
 * folded to upper case, holding the algorithm, iteration count, hex salt and hex hash. AddUser
 * checks the name and password, hashes the password and inserts or replaces the row. Authenticate
 * looks up the folded name, rebuilds the stored hash and compares it with the given password.
 * Every refused login ends in ORA-01017, while a damaged row or a file without the table raises a
 * plain Exception.
 */
#include "embedded_erp/db_users.h"

#include <cctype>
#include <exception>

#include "base/password_hash.h"
#include "db/ora_error.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

// Oracle folds unquoted names to upper case.
std::string FoldName(const std::string& user) {
  std::string folded = user;
  // Folding before both storing and lookup makes "ecommerce", "Ecommerce" and "ECOMMERCE" reach
  // the same row.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

bool IsOracleIdentifier(const std::string& name) {
  // The first character must be a letter, so "1ABC" is refused; after it only letters, digits, _,
  // $ and # are allowed, so "A B" and "A;DROP" are refused too.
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
  // Authenticate accepts any string, so only AddUser keeps empty passwords out of the table.
  if (password.empty()) throw Exception("the password of database user " + user + " is empty");
  PasswordHash hash;
  // Any failure of the hasher is rethrown as qk::Exception with a prefix naming the embedded ERP.
  try {
    hash = HashPassword(password, kPasswordIterations);
  } catch (const std::exception& e) {
    throw Exception(std::string("embedded ERP: ") + e.what());
  }
  // The upsert makes adding an existing user replace its algorithm, iterations, salt and hash,
  // that is, change its password.
  Statement insert(db,
                   "INSERT INTO QKDBUSUARIO (USUARIO, ALGORITMO, ITERACOES, SAL, HASH) "
                   "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (USUARIO) DO UPDATE SET "
                   "ALGORITMO = excluded.ALGORITMO, ITERACOES = excluded.ITERACOES, "
                   "SAL = excluded.SAL, HASH = excluded.HASH");
  insert.Run(FoldName(user), kPasswordAlgorithm, kPasswordIterations, ToHex(hash.salt),
             ToHex(hash.hash));
}

void Authenticate(sqlite3* db, const std::string& user, const std::string& password) {
  // Preparing fails when QKDBUSUARIO does not exist, which tells a foreign database apart from a
  // wrong login before any lookup is made.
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
    SpendPasswordEffort(password, kPasswordIterations);
    Deny();
  }
  const std::string algorithm = lookup.ColumnText(0);
  const int64_t iterations = lookup.ColumnInt(1);
  PasswordHash stored;
  // A count outside 1..kPasswordIterationsMax is stored as 0 rather than narrowed to int.
  stored.iterations =
      iterations >= 1 && iterations <= kPasswordIterationsMax ? static_cast<int>(iterations) : 0;
  // Text that is not valid hex gives an empty salt or hash instead of throwing.
  stored.salt = FromHex(lookup.ColumnText(2)).value_or(std::vector<unsigned char>());
  stored.hash = FromHex(lookup.ColumnText(3)).value_or(std::vector<unsigned char>());
  lookup.Reset();
  // A row that cannot be checked is reported as damage, not as a wrong password.
  if (algorithm != kPasswordAlgorithm || !stored.plausible()) {
    throw Exception("embedded ERP: the stored password hash of user " + FoldName(user) +
                    " is damaged");
  }
  if (!PasswordMatches(password, stored)) Deny();
}

}  // namespace qk::embedded_erp
