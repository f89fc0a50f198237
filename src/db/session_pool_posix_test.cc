#include <gtest/gtest.h>

#include <filesystem>

#include "db/connection_test_fixture.h"
#include "db/session_pool.h"

namespace qk::db {
namespace {

using testing::ErpFolder;

// A database file can be replaced while a session holds it open only where
// a move over an open file is allowed (not on Windows, where the restore
// itself is refused while the service holds the file).
// A database file replaced under the pool (a restore) is another database:
// the next call reads the new file, not the one the idle session opened.
TEST(SessionPool, ReplacedDatabaseFileIsNoticed) {
  ErpFolder erp;
  erp.Exec("INSERT INTO QKMARCA (CODMARCA, MARCA) VALUES (1, 'ANTIGA')");
  auto pool = std::make_shared<SessionPool>();
  auto marca = [&] {
    SessionLease s = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    auto q = s->CreateQuery();
    q->Add("SELECT MARCA FROM QKMARCA WHERE CODMARCA = 1");
    q->Open();
    return q->AsString("MARCA");
  };
  ASSERT_EQ(marca(), "ANTIGA");
  ASSERT_EQ(pool->IdleCount(), 1u);

  const std::string copy = erp.Database() + ".new";
  erp.Exec("VACUUM INTO '" + copy + "'");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "UPDATE QKMARCA SET MARCA = 'NOVA'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::filesystem::rename(copy, erp.Database());

  EXPECT_EQ(marca(), "NOVA");
  EXPECT_EQ(pool->IdleCount(), 1u);
}

}  // namespace
}  // namespace qk::db
