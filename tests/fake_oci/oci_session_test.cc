// The Oracle backend against the fake client library (QK_ORACLE_LIB_DIR
// points at it), loaded by the backend's own loader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "db/ora_error.h"
#include "db/oracle/bind_names.h"
#include "db/oracle/oci_library.h"
#include "db/query.h"
#include "fake_client.h"

namespace qk::db::oracle {
namespace {

using ::testing::HasSubstr;

// Helpers over the fake client's shared text log: tests match substrings of FakeLog, and ResetLog
// empties it so that only later calls are checked.
std::string FakeLog() { return fake::Log(); }
void ResetLog() { fake::Reset(); }

// Each test starts with a session logged on as scott and an empty log, because SetUp resets the
// log after Connect.
class OracleBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = CreateSession("FAKEDB", "/tmp");
    session_->Connect("scott", "tiger", "");
    // Without this reset, the logon lines would come before the exact sequences that later tests
    // match.
    ResetLog();
  }

  std::unique_ptr<Session> session_;
};

// The logon must log the charset pair and credt=1. Disconnect must log logoff and then detach, in
// that order.
TEST(OracleLogon, OpensAnAl32Utf8EnvironmentAndLogsOn) {
  auto s = CreateSession("FAKEDB", "/tmp");
  s->Connect("SCOTT", "tiger", "FAKEDB");
  EXPECT_TRUE(s->Connected());
  EXPECT_THAT(FakeLog(), HasSubstr("charset=873/873"));
  EXPECT_THAT(FakeLog(), HasSubstr("logon SCOTT credt=1"));
  s->Disconnect();
  EXPECT_FALSE(s->Connected());
  EXPECT_THAT(FakeLog(), HasSubstr("logoff\ndetach\n"));
}

// A refused Connect must throw EOraError carrying Oracle's code and full text. ADD_FAILURE flags
// any case where Connect returns normally. The session then stays disconnected, and opening a
// query still raises EOraError.
TEST(OracleLogon, RefusalsCarryOraclesCodeAndText) {
  const struct {
    std::string server, password;
    int code;
    std::string text;
  } cases[] = {
      {"FAKEDB", "wrong", 1017, "ORA-01017: invalid username/password; logon denied"},
      {"NOWHERE", "tiger", 12154,
       "ORA-12154: TNS:could not resolve the connect identifier specified"},
  };
  for (const auto& c : cases) {
    auto s = CreateSession(c.server, "/tmp");
    try {
      s->Connect("scott", c.password, c.server);
      ADD_FAILURE() << c.server;
    } catch (const EOraError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(std::string(e.what()), c.text);
    }
    EXPECT_FALSE(s->Connected());
    EXPECT_THROW(s->CreateQuery()->Open(), EOraError);  // ORA-03114, no crash
  }
}

// Bind names match the SQL's placeholders case-insensitively: "a" binds :A and "B" binds ": b".
// The second :a reuses A. The comment, the quoted text and ":=" add no binds. For F, SetDate drops
// the time, so 10:20:30 is logged as 00:00:00.
TEST_F(OracleBackend, SelectBindsEachTypeAndReadsEachColumnType) {
  auto q = session_->CreateQuery();
  q->Add("select id, price, name, created, total from t");
  q->Add("where a = :A and b = : b and c = :C and d = :D and e = :E and f = :F");
  q->Add("  and g = :G and a2 = :a -- :COMMENTED");
  q->Add("  and s = ':QUOTED' and x := 1");
  q->SetInteger("a", 42);
  q->SetDouble("B", 2.5);
  q->SetString("c", "Ação");
  q->SetString("D", "");  // empty text is NULL
  q->SetDateTime("E", DateTime::from_civil({2024, 3, 5, 10, 20, 30, 0}));
  q->SetDate("F", DateTime::from_civil({2024, 3, 5, 10, 20, 30, 0}));
  q->SetInteger("NOT_IN_SQL", 1);  // not sent: Oracle would refuse it
  // G is in the SQL and never set: NULL.
  q->Open();

  const std::string log = FakeLog();
  for (const char* bind :
       {"bind A=int:42", "bind B=double:2.5", "bind C=text:Ação", "bind D=null",
        "bind E=date:2024-03-05 10:20:30", "bind F=date:2024-03-05 00:00:00", "bind G=null"}) {
    EXPECT_THAT(log, HasSubstr(std::string(bind) + "\n"));
  }
  EXPECT_THAT(log, HasSubstr("execute iters=0 mode=0:"));  // a query never commits
  EXPECT_EQ(log.find("NOT_IN_SQL"), std::string::npos);
  // find equals rfind only when QUOTED occurs once in the log, so it was never sent as a bind.
  EXPECT_EQ(log.find("QUOTED"), log.rfind("QUOTED"));  // only in the SQL text

  ASSERT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->Result().columns,
            (std::vector<std::string>{"ID", "PRICE", "NAME", "CREATED", "TOTAL"}));
  EXPECT_EQ(q->FieldValue("id"), Value{int64_t{7}});
  EXPECT_EQ(q->FieldValue("price"), Value{12.5});
  EXPECT_EQ(q->AsString("name"), "Ação");
  EXPECT_EQ(q->AsDateTime("created"), DateTime::from_civil({2024, 3, 5, 10, 20, 30, 0}));
  // TOTAL is an integer when whole (3) but a double when fractional (2.25 in row two), so the type
  // follows each value.
  EXPECT_EQ(q->FieldValue("total"), Value{int64_t{3}});  // a whole NUMBER reads as integer
  q->Next();
  // NULL fields read as 0 through AsInteger and as an empty string through AsString.
  for (const char* f : {"ID", "PRICE", "NAME", "CREATED"}) EXPECT_TRUE(q->IsNull(f)) << f;
  EXPECT_EQ(q->AsInteger("ID"), 0);
  EXPECT_EQ(q->AsString("NAME"), "");
  EXPECT_EQ(q->FieldValue("TOTAL"), Value{2.25});
}

// Outside a transaction the execute mode is 32, while inside one it is 0. In the transaction case,
// two executes are followed by a single commit.
TEST_F(OracleBackend, DmlCommitsOnItsOwnOutsideTransactions) {
  auto q = session_->CreateQuery();
  q->Add("update t set a = :A");
  q->SetInteger("A", 1);
  q->Execute();
  EXPECT_EQ(q->RowsAffected(), 3);
  EXPECT_THAT(FakeLog(), HasSubstr("execute iters=1 mode=32:"));

  ResetLog();
  session_->StartTransaction();
  EXPECT_TRUE(session_->InTransaction());
  q->Execute();
  q->Execute();
  session_->Commit();
  EXPECT_FALSE(session_->InTransaction());
  EXPECT_THAT(FakeLog(), HasSubstr("mode=0: update t set a = :A\nbind A=int:1\n"
                                   "execute iters=1 mode=0: update t set a = :A\ncommit\n"));

  ResetLog();
  session_->SetAutoCommit(false);
  q->Execute();
  session_->Rollback();
  // With auto-commit off, Rollback does not leave the transaction state.
  EXPECT_TRUE(session_->InTransaction());  // auto-commit off: always in one
  EXPECT_THAT(FakeLog(), HasSubstr("mode=0: update t set a = :A\nrollback\n"));

  ResetLog();
  q->Execute();
  // The log must show rollback immediately before logoff.
  session_->Disconnect();  // what was left open is rolled back, never committed
  EXPECT_THAT(FakeLog(), HasSubstr("rollback\nlogoff\n"));
}

// SetOutString binds in/out text. X comes back as "AçãO OK" because the fake leaves the non-ASCII
// letters alone. Y goes in as NULL and comes back as the fake's "WAS NULL".
TEST_F(OracleBackend, PlsqlBlockReadsBackInOutTextBinds) {
  auto q = session_->CreateQuery();
  q->Add("BEGIN :X := upper(:X); :Y := upper(:Y); END;");
  q->SetOutString("x", "ação ok");
  q->SetOutString("Y");  // NULL in
  q->Execute();
  EXPECT_EQ(q->ParamAsString("X"), "AçãO OK");  // the fake upper-cases ASCII only
  EXPECT_EQ(q->ParamAsString("Y"), "WAS NULL");
  EXPECT_THAT(FakeLog(), HasSubstr("bind Y=null\n"));
}

TEST_F(OracleBackend, AFailingStatementRaisesOraclesError) {
  auto q = session_->CreateQuery();
  q->Add("select * from NO_SUCH_TABLE where a = :A");
  try {
    q->Open();
    ADD_FAILURE();
  } catch (const EOraError& e) {
    EXPECT_EQ(e.code(), 942);
    EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");
  }
  // The cursor is dropped from the statement cache, and the session goes on.
  EXPECT_THAT(FakeLog(), HasSubstr("release mode=16\n"));
  // After the error, Clear and new SQL must let the same query object run normally.
  q->Clear();
  q->Add("select id from t");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
}

// Only A, B and H_1$ survive, uppercased, in order of first appearance, with :a/:A merged. Quoted
// strings, q'[...]' literals, both comment styles, ":=" and the numeric :1 are skipped.
TEST(OraclePlaceholders, SkipsQuotesCommentsAndAssignments) {
  EXPECT_EQ(PlaceholderNames("select :a, : b, :A, ':c', \"x:d\", q'[:e]' from t -- :f\n"
                             "/* :g */ where x = :h_1$ and y := 2 and z = :1"),
            (std::vector<std::string>{"A", "B", "H_1$"}));
}

}  // namespace
}  // namespace qk::db::oracle
