// libFuzzer target: Oracle SQL text through the translator, then every
// statement it yields prepared by SQLite over the embedded ERP's schema with
// the Oracle-like functions registered. A translation may refuse the text
// (an Oracle error) and SQLite may refuse the result; neither may crash.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "db/sqlite/oracle_functions.h"
#include "db/sqlite/translator.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/server_side.h"

namespace {

sqlite3* OpenSchema() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) std::abort();
  qk::embedded_erp::CreateSchema(db);
  qk::db::sqlite::RegisterOracleFunctions(db);
  qk::embedded_erp::InstallFunctions(db);
  return db;
}

void Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
  sqlite3_finalize(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sqlite3* const db = OpenSchema();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const qk::db::sqlite::Translation t = qk::db::sqlite::TranslateUncached(text);
    Prepare(db, t.sql);
    for (const auto& step : t.steps)
      if (!step.sql.empty()) Prepare(db, step.sql);
  } catch (const std::exception&) {
    // Text the translator refuses ends in an Oracle error: that is an answer.
  }
  return 0;
}
