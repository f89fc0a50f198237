#include "db/sqlite/server_extensions.h"

namespace qk::db::sqlite {
namespace {

ServerExtensions& Registered() {
  static ServerExtensions extensions;
  return extensions;
}

}  // namespace

// Set once at start-up, before any session connects; read-only afterwards.
void SetServerExtensions(ServerExtensions extensions) { Registered() = std::move(extensions); }

const ServerExtensions& GetServerExtensions() { return Registered(); }

}  // namespace qk::db::sqlite
