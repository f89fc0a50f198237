// The embedded ERP's backend: a Session over one SQLite database file.
#pragma once

#include <memory>
#include <string>

#include "db/query.h"

namespace qk::db::sqlite {

// A disconnected session for the database file named by `server`
// ("sqlite:PATH", PATH relative to `base_dir` unless absolute).
std::unique_ptr<Session> CreateSqliteSession(const std::string& server,
                                             const std::string& base_dir);

// The database file that `server` names.
std::string DatabasePath(const std::string& server, const std::string& base_dir);

}  // namespace qk::db::sqlite
