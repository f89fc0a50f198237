// Creating embedded ERP databases: the schema, database users, and a database
// filled with realistic demo data.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

#include "embedded_erp/settings.h"

namespace qk::embedded_erp {

struct DemoOptions {
  std::string path;
  int products = 2000;
  int customers = 500;
  std::string user = "ECOMMERCE";
  std::string password;
  uint32_t seed = 42;
  SchemaOptions schema;
};

// Creates a new embedded ERP database at options.path (fails if the file
// exists) filled with demo data. progress (may be empty) receives lines of
// progress text for large sizes. On failure the partly written file is removed.
void CreateDemoErp(const DemoOptions& options,
                   const std::function<void(const std::string&)>& progress);

// Creates the schema only (tests build small fixtures on it), with the
// settings of `options` (raises qk::Exception for one it cannot take).
void CreateSchema(sqlite3* db, const SchemaOptions& options = {});

// Creates the database user, or gives an existing one (the name compared
// without regard to case) the new password. The user name must be an Oracle
// identifier (a letter, then letters, digits, '_', '$' or '#'; at most 128)
// and the password must not be empty. Stores a salted hash only.
void AddUser(sqlite3* db, const std::string& user, const std::string& password);

}  // namespace qk::embedded_erp
