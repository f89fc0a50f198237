// Every statement the service runs against the ERP (as the service's own code
// issues it, every filter line included: service/statement_catalog.h)
// translates, and SQLite prepares the translation on the embedded ERP's
// schema: every table, column and function it names exists there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/ora_error.h"
#include "db/sqlite/oracle_functions.h"
#include "db/sqlite/translator.h"
#include "embedded_erp/server_side.h"
#include "embedded_erp/test_db.h"
#include "service/statement_catalog.h"

namespace qk::db::sqlite {
namespace {

bool PreparesOn(sqlite3* db, const std::string& sql, std::string* error) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  sqlite3_finalize(st);
  if (rc == SQLITE_OK) return true;
  *error = sqlite3_errmsg(db);
  return false;
}

TEST(ErpStatements, EveryStatementTranslatesAndParses) {
  const std::vector<service::ServiceStatement> corpus = service::ServiceStatements();
  ASSERT_GE(corpus.size(), 80u);
  const embedded_erp::testing::SchemaDb erp;
  sqlite3* db = erp.get();
  RegisterOracleFunctions(db);
  embedded_erp::InstallFunctions(db);
  for (const service::ServiceStatement& s : corpus) {
    SCOPED_TRACE(s.name);
    try {
      const Translation t = TranslateUncached(s.sql);
      std::vector<std::string> sqls;
      if (t.kind == Translation::Kind::Sql) sqls.push_back(t.sql);
      for (const BlockStep& step : t.steps) {
        if (step.procedure.empty()) sqls.push_back(step.sql);
      }
      for (const std::string& sql : sqls) {
        std::string error;
        EXPECT_TRUE(PreparesOn(db, sql, &error)) << error << "\n" << sql;
      }
    } catch (const EOraError& e) {
      ADD_FAILURE() << e.what() << "\n" << s.sql;
    }
  }
}

}  // namespace
}  // namespace qk::db::sqlite
