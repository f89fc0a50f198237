// Test helper: a fresh in-memory database with the embedded ERP's schema.
#pragma once

#include <sqlite3.h>

#include <string>

#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp::testing {

inline sqlite3* OpenMemory() {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  return db;
}

// Owns an in-memory database that already holds the schema.
class SchemaDb {
 public:
  explicit SchemaDb(const SchemaOptions& options = {}) : connection_(OpenMemory()) {
    CreateSchema(connection_.get(), options);
  }
  sqlite3* get() const { return connection_.get(); }

 private:
  Connection connection_;
};

// The text of the first column of the first row of `sql`: "(no row)" when
// there is none, "NULL" for a null.
inline std::string One(sqlite3* db, const std::string& sql) {
  std::string text = "(no row)";
  sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
        return 1;
      },
      &text, nullptr);
  return text;
}

}  // namespace qk::embedded_erp::testing
