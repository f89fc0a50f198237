// A throw-away SQLite database file for the backend's tests.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/test_folder.h"
#include "db/query.h"

namespace qk::db::sqlite::testing {

// Owns a folder from config::NewTestFolder holding one SQLite file, erp.db, built from a schema
// script. Copying is deleted so that only one object removes the folder when destroyed.
class TestDatabase {
 public:
  // Creates a fresh file holding `schema_sql` (any SQLite script).
  explicit TestDatabase(const std::string& schema_sql) {
    dir_ = config::NewTestFolder("qk_db_");
    path_ = dir_ + "/erp.db";
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    char* err = nullptr;
    // The script runs between BEGIN and COMMIT, so its statements go in as one transaction. A
    // failure throws runtime_error with SQLite's message after "schema: ", or "?" when SQLite gave
    // none.
    const std::string script = "BEGIN;\n" + schema_sql + "\nCOMMIT;";
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      const std::string msg = err ? err : "?";
      sqlite3_free(err);
      sqlite3_close(db);
      throw std::runtime_error("schema: " + msg);
    }
    sqlite3_close(db);
  }
  ~TestDatabase() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

  std::unique_ptr<Session> Connect() const {
    // The session is created over the same directory and file name, erp.db, that the constructor
    // wrote.
    auto s = CreateSession("sqlite:erp.db", dir_);
    s->Connect("user", "secret", "sqlite:erp.db");
    return s;
  }

 private:
  std::string dir_;
  std::string path_;
};

// The rows of an open query as "a|b|c" texts, NULL written as "~".
inline std::vector<std::string> RowsOf(Query& q) {
  // Cells are joined by '|' and NULL becomes "~": a row 1, NULL, 'x' gives "1|~|x".
  std::vector<std::string> rows;
  for (const auto& row : q.Result().rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) line += '|';
      line += is_null(row[i]) ? "~" : value_as_string(row[i]);
    }
    rows.push_back(line);
  }
  return rows;
}

}  // namespace qk::db::sqlite::testing
