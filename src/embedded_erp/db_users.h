// Logins of the embedded ERP: the stand-in for Oracle's database users.
//
// Passwords are kept as PBKDF2-HMAC-SHA256 hashes with a random salt per user
// and the iteration count stored beside them; the clear text is never stored.
// User names are compared without regard to case, as Oracle compares unquoted
// names; passwords are compared exactly.
#pragma once

#include <sqlite3.h>

#include <string>

namespace qk::embedded_erp {

// Iterations for new hashes: slow enough to make guessing costly, fast enough
// for a login per call in CGI mode (a few milliseconds).
inline constexpr int kPasswordIterations = 20000;

// Throws db::EOraError(1017, "invalid username/password; logon denied") when
// the user does not exist or the password does not match. Throws
// qk::Exception when the file is not an embedded ERP database.
void Authenticate(sqlite3* db, const std::string& user, const std::string& password);

}  // namespace qk::embedded_erp
