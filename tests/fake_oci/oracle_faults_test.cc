// What a real Oracle does that the embedded ERP never shows, on the fake
// client (which cuts, warns and fails as OCI documents): each value read
// whole or refused, NLS pinned at logon, dead sessions dropped, a call
// timeout from the start-up file, logon warnings in the request log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/parametros_iniciais.h"
#include "db/connection.h"
#include "db/ora_error.h"
#include "db/session_pool.h"
#include "fake_client.h"
#include "host/request_log.h"
#include "status/exceptions.h"

namespace qk::db::oracle {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::unique_ptr<Session> Logon(const std::string& user = "scott") {
  auto s = CreateSession("FAKEDB", "/tmp");
  s->Connect(user, "tiger", "FAKEDB");
  return s;
}

std::unique_ptr<Query> Select(Session& s, const std::string& sql) {
  auto q = s.CreateQuery();
  q->Add(sql);
  q->Open();
  return q;
}

// An invoice XML longer than any text buffer (5,001 bytes, a two-byte
// character across the 4,000th byte) and a LONG of 5,000 arrive whole.
TEST(OracleFaults, ClobAndLongArriveWhole) {
  auto s = Logon();
  fake::Reset();
  auto xml = Select(*s, "SELECT XMLNFE FROM XML");
  const std::string doc = xml->AsString("XMLNFE");
  EXPECT_EQ(doc.size(), 5001u);
  EXPECT_EQ(doc.substr(3998, 4), "x\xC3\xA7y");
  EXPECT_EQ(doc.substr(doc.size() - 6), "</nfe>");
  xml->Next();
  EXPECT_TRUE(xml->IsNull("XMLNFE"));
  // Read in pieces through a locator, freed with the statement.
  const std::string log = fake::Log();
  EXPECT_THAT(log, HasSubstr("lob read 1000\nlob read 1000\n"));
  EXPECT_THAT(log, HasSubstr("descriptor free 50\n"));

  EXPECT_EQ(Select(*s, "SELECT OBS FROM LONGS")->AsString("OBS"), std::string(5000, 'L'));
}

// RAW arrives as all of its hexadecimal digits; a text longer than its
// buffer fails instead of arriving cut.
TEST(OracleFaults, NoValueIsCutSilently) {
  auto s = Logon();
  EXPECT_EQ(Select(*s, "SELECT GUID FROM RAWS")->AsString("GUID"),
            "0123456789ABCDEF0123456789ABCDEF");
  try {
    Select(*s, "SELECT CODIGO FROM SHORTS");
    ADD_FAILURE() << "a cut value passed";
  } catch (const EOraError& e) {
    EXPECT_EQ(e.code(), 1406);
    EXPECT_THAT(e.what(), HasSubstr("CODIGO"));
  }
}

// NUMBER beyond a double's 15-17 digits keeps every digit.
TEST(OracleFaults, WideNumbersKeepEveryDigit) {
  auto s = Logon();
  auto q = Select(*s, "SELECT BIG, FINE, SMALL FROM WIDE");
  EXPECT_EQ(q->AsString("BIG"), "12345678901234567890");
  EXPECT_EQ(q->AsFloat("BIG"), 12345678901234567890.0);
  EXPECT_EQ(q->AsString("FINE"), "0.1234567890123456789");
  EXPECT_EQ(q->FieldValue("SMALL"), Value{-1.5});
}

// TO_NUMBER over a text with '.' works whatever NLS_LANG the process has:
// the session pins its NLS settings at logon.
TEST(OracleFaults, NlsIsPinnedAtLogon) {
  auto s = Logon();
  EXPECT_THAT(fake::Log(), HasSubstr("NLS_NUMERIC_CHARACTERS = '.,'"));
  EXPECT_THAT(fake::Log(), HasSubstr("NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"));
  auto q = s->CreateQuery();
  q->Add("SELECT TO_NUMBER(:V) N FROM NLS_PROBE");
  q->SetString("V", "1.5");
  q->Open();
  EXPECT_EQ(q->AsFloat("N"), 1.5);
}

TEST(OracleFaults, TimestampKeepsItsFraction) {
  auto s = Logon();
  EXPECT_EQ(Select(*s, "SELECT QUANDO FROM STAMPS")->AsDateTime("QUANDO"),
            DateTime::from_civil({2024, 3, 5, 10, 20, 30, 123}));
}

// After a database restart the pooled session fails once (the call answers
// its database error) and leaves the pool; the next call logs on afresh.
TEST(OracleFaults, ASessionThatLostItsServerLeavesThePool) {
  auto pool = std::make_shared<SessionPool>();
  const Credentials c{"FAKEDB", "scott", "tiger"};
  { SessionLease first = pool->Acquire(c, "/tmp", SessionRole::kMain); }
  ASSERT_EQ(pool->IdleCount(), 1u);
  fake::RestartDatabase();
  {
    SessionLease again = pool->Acquire(c, "/tmp", SessionRole::kMain);
    try {
      Select(*again, "SELECT ID FROM T");
      ADD_FAILURE() << "the restart went unnoticed";
    } catch (const EOraError& e) {
      EXPECT_EQ(e.code(), 3113);
    }
    EXPECT_FALSE(again->Connected());
  }
  EXPECT_EQ(pool->IdleCount(), 0u);
  fake::Reset();
  SessionLease fresh = pool->Acquire(c, "/tmp", SessionRole::kMain);
  EXPECT_THAT(fake::Log(), HasSubstr("logon scott"));
  EXPECT_EQ(Select(*fresh, "SELECT ID FROM T")->RecordCount(), 2);
}

// A session idle for a while is pinged before it serves again, and one
// whose server went away while it was idle is not reused.
TEST(OracleFaults, IdleSessionsArePingedBeforeReuse) {
  auto s = Logon();
  fake::Reset();
  EXPECT_TRUE(s->Reusable(std::chrono::seconds(1)));
  EXPECT_THAT(fake::Log(), Not(HasSubstr("ping")));
  EXPECT_TRUE(s->Reusable(std::chrono::minutes(1)));
  EXPECT_THAT(fake::Log(), HasSubstr("ping"));
  fake::RestartDatabase();
  EXPECT_FALSE(s->Reusable(std::chrono::minutes(1)));
  EXPECT_FALSE(s->Connected());
}

class StartupFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qk_oracle_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Logs in as the start-up file says, with `extra` lines in [BANCO].
  std::unique_ptr<TConexaoBancoDados> Login(const std::string& user, const std::string& extra) {
    std::ofstream(dir_ / kArquivoDadosBanco)
        << "[BANCO]\r\nSERVIDOR=FAKEDB\r\nUSUARIO=" << user << "\r\nSENHA=tiger\r\n"
        << extra;
    TParametrosIniciais p(dir_.string());
    p.Carregar();
    auto c = std::make_unique<TConexaoBancoDados>(dir_.string(), nullptr);
    c->EfetuarLogin(p);
    return c;
  }

  std::filesystem::path dir_;
};

// Every call is bounded: TIMEOUT_SEGUNDOS, 60 seconds when absent, 0 for no
// limit; a value that is no such number is refused with the key's name.
TEST_F(StartupFile, CallTimeoutComesFromTheStartupFile) {
  const struct {
    std::string line;
    std::string logged;
  } cases[] = {
      {"TIMEOUT_SEGUNDOS=5\r\n", "call timeout 5000 ms"},
      {"", "call timeout 60000 ms"},
      {"timeout_segundos=0\r\n", "call timeout 0 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fake::Reset();
    Login("scott", c.line);
    EXPECT_THAT(fake::Log(), HasSubstr(c.logged));
  }
  for (const char* bad :
       {"TIMEOUT_SEGUNDOS=-1\r\n", "TIMEOUT_SEGUNDOS=cinco\r\n", "TIMEOUT_SEGUNDOS=90000\r\n"}) {
    try {
      Login("scott", bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_THAT(e.what(), HasSubstr("TIMEOUT_SEGUNDOS")) << bad;
    }
  }
}

// A password about to expire logs on, and the request's log line says so.
TEST_F(StartupFile, LogonWarningReachesTheRequestLog) {
  auto c = Login("expiring", "");
  EXPECT_TRUE(c->Conectado());
  host::RouteInfo info;
  ::testing::internal::CaptureStderr();
  host::WriteLogLine(info, 200, std::chrono::milliseconds(1));
  const std::string line = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(line, HasSubstr("ORA-28002: the password will expire within 7 days"));
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

}  // namespace
}  // namespace qk::db::oracle
