// The Oracle backend: OCI from the Oracle client library, loaded at run time.
#pragma once

#include <memory>
#include <string>

#include "db/query.h"

namespace qk::db::oracle {

// A disconnected session for an Oracle net service name or connect string.
// The client library is looked for on the first connect; when it cannot be
// loaded, Connect raises an error that says so and what was tried.
std::unique_ptr<Session> CreateOciSession(const std::string& server);

}  // namespace qk::db::oracle
