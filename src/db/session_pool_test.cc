/*
 * Runs the session pool against a test ERP database folder: reuse per credentials and role, the
 * in-use and login counters, repeated failure of a wrong password, rollback and auto-commit reset
 * on return, expiry, and a lease that outlives its pool. Each test makes its own pool with
 * std::make_shared, since leases find their pool through a weak reference.
 */
#include "db/session_pool.h"

#include <gtest/gtest.h>

#include <thread>

#include "db/connection_test_fixture.h"
#include "status/exceptions.h"

namespace qk::db {
namespace {

using testing::ErpFolder;

TEST(SessionPool, ReusesASessionPerCredentialsAndRole) {
  ErpFolder erp;
  auto pool = std::make_shared<SessionPool>();
  Session* first = nullptr;
  {
    SessionLease a = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    // Kept only to compare identity after the lease has gone back to the pool.
    first = a.get();
    ASSERT_TRUE(a->Connected());
  }
  EXPECT_EQ(pool->IdleCount(), 1u);
  {
    SessionLease again = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    EXPECT_EQ(again.get(), first);
    // `again` holds the only idle session, so `second` is a fresh login.
    SessionLease second = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    EXPECT_NE(second.get(), first);
    // The tool role has its own key, so it never gets a main session.
    SessionLease tool = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kTool);
    EXPECT_NE(tool.get(), first);
    EXPECT_EQ(pool->IdleCount(), 0u);
  }
  // Two sessions return under the main key and one under the tool key, all well below the per-key
  // limit.
  EXPECT_EQ(pool->IdleCount(), 3u);
}

// A session is in use from its lease's taking to its release, however the
// lease came (a pool's idle session, a fresh login, no pool) and wherever it
// moved meanwhile; a login that fails leaves nothing in use.
TEST(SessionPool, CountsSessionsInUseUntilReleased) {
  ErpFolder erp;
  auto pool = std::make_shared<SessionPool>();
  // The counters are process-wide, so this test compares against values taken at its start.
  const uint64_t base = SessionsInUse();
  const LoginCounts logins = Logins();
  { SessionLease warm = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain); }
  EXPECT_EQ(SessionsInUse(), base);
  {
    SessionLease idle = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    SessionLease fresh = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    SessionLease unpooled =
        OpenSession(testing::ErpCredentials(), erp.dir(), nullptr, SessionRole::kMain);
    EXPECT_EQ(SessionsInUse(), base + 3);
    EXPECT_EQ(pool->IdleCount(), 0u);
    SessionLease moved = std::move(fresh);
    // The assignment releases `fresh` back to the pool before taking over `idle`, so the in-use
    // count drops by one.
    moved = std::move(idle);  // the fresh one is given back
    EXPECT_EQ(SessionsInUse(), base + 2);
    Credentials wrong = testing::ErpCredentials();
    wrong.password = "errada";
    // The temporary lease never holds a session, so only the failed-login counter moves.
    EXPECT_THROW(pool->Acquire(wrong, erp.dir(), SessionRole::kMain), Exception);
    EXPECT_EQ(SessionsInUse(), base + 2);
  }
  EXPECT_EQ(SessionsInUse(), base);
  // `moved` and the session given back at the assignment are idle now; the unpooled one was
  // disconnected.
  EXPECT_EQ(pool->IdleCount(), 2u);
  // The three logins are `warm`, `fresh` and `unpooled`; `idle` reused the session from `warm`.
  EXPECT_EQ(Logins().succeeded - logins.succeeded, 3u);
  EXPECT_EQ(Logins().failed - logins.failed, 1u);
}

// Only sessions that logged in enter the pool, under the key of the password
// that worked: a wrong password fails every time.
TEST(SessionPool, WrongPasswordFailsEveryTime) {
  ErpFolder erp;
  auto pool = std::make_shared<SessionPool>();
  { SessionLease ok = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain); }
  Credentials wrong = testing::ErpCredentials();
  wrong.password = "errada";
  for (int i = 0; i < 3; ++i) {
    try {
      pool->Acquire(wrong, erp.dir(), SessionRole::kMain);
      FAIL() << "wrong password accepted";
    } catch (const Exception& e) {
      // No pooled session matches the wrong password's key, so every attempt reaches the server
      // and fails with ORA-01017.
      EXPECT_NE(std::string(e.what()).find("ORA-01017"), std::string::npos);
    }
  }
  EXPECT_EQ(pool->IdleCount(), 1u);
}

// A session comes back without the transaction its user left open: the work
// is rolled back, never committed by the next call.
TEST(SessionPool, OpenTransactionIsRolledBackBeforeReuse) {
  ErpFolder erp;
  auto pool = std::make_shared<SessionPool>();
  {
    SessionLease s = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
    // The lease ends without a commit, so Release rolls the insert back.
    s->StartTransaction();
    auto q = s->CreateQuery();
    q->Add("INSERT INTO QKMARCA (CODMARCA, MARCA) VALUES (1, 'X')");
    q->Execute();
  }
  SessionLease s = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
  EXPECT_FALSE(s->InTransaction());
  auto q = s->CreateQuery();
  q->Add("SELECT COUNT(*) AS N FROM QKMARCA");
  q->Open();
  EXPECT_EQ(q->AsInteger("N"), 0);
}

TEST(SessionPool, SessionWithAutoCommitOffComesBackClean) {
  ErpFolder erp;
  auto pool = std::make_shared<SessionPool>();
  {
    SessionLease s = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kTool);
    // The insert is never committed; Reset rolls it back and turns auto-commit on again before the
    // session is pooled.
    s->SetAutoCommit(false);
    auto q = s->CreateQuery();
    q->Add("INSERT INTO QKMARCA (CODMARCA, MARCA) VALUES (1, 'X')");
    q->Execute();
  }
  ASSERT_EQ(pool->IdleCount(), 1u);
  SessionLease s = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kTool);
  EXPECT_FALSE(s->InTransaction());
  auto q = s->CreateQuery();
  q->Add("SELECT COUNT(*) AS N FROM QKMARCA");
  q->Open();
  EXPECT_EQ(q->AsInteger("N"), 0);
}

TEST(SessionPool, IdleSessionsExpire) {
  ErpFolder erp;
  // At most four idle sessions per key, and an age limit of zero, which any measurable idle time
  // exceeds.
  auto pool = std::make_shared<SessionPool>(SessionPool::Limits{4, std::chrono::seconds(0)});
  { SessionLease a = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain); }
  ASSERT_EQ(pool->IdleCount(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  SessionLease b = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
  EXPECT_TRUE(b->Connected());
  // The expired session was dropped and `b` is a fresh login, so nothing is left idle.
  EXPECT_EQ(pool->IdleCount(), 0u);
}

TEST(SessionPool, LeaseOutlivingItsPoolDisconnects) {
  ErpFolder erp;
  auto pool = std::make_shared<SessionPool>();
  SessionLease s = pool->Acquire(testing::ErpCredentials(), erp.dir(), SessionRole::kMain);
  // With the pool gone, the lease's weak reference fails to lock, and Release disconnects the
  // session.
  pool.reset();
  s.Release();
  EXPECT_FALSE(s);
}

}  // namespace
}  // namespace qk::db
