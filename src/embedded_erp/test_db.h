// Test helper: a fresh in-memory database with the embedded ERP's schema.
#pragma once

#include <sqlite3.h>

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

}  // namespace qk::embedded_erp::testing
