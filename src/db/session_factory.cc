/*
 * Picks the backend from the server string: a case-insensitive "sqlite:" prefix opens a SQLite
 * session in the base folder, and anything else opens an Oracle OCI session.
 */
#include <cctype>

#include "db/oracle/oci_session.h"
#include "db/query.h"
#include "db/sqlite/sqlite_session.h"

namespace qk::db {

std::unique_ptr<Session> CreateSession(const std::string& server, const std::string& base_dir) {
  std::string prefix = server.substr(0, 7);
  for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (prefix == "sqlite:") return sqlite::CreateSqliteSession(server, base_dir);
  return oracle::CreateOciSession(server);
}

}  // namespace qk::db
