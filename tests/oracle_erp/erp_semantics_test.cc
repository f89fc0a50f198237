// Where SQLite's own rules differ from Oracle's, the embedded ERP answers as
// Oracle would, on both paths to it: the sqlite: backend and the Oracle
// backend over the client library that runs OCI calls on it. Numbers are
// rounded to their column's scale when written; text sizes count bytes;
// SYSDATE is the database's clock; the NLS dictionary views answer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/date_time.h"
#include "contract/testing/scoped_time_zone.h"
#include "db/connection_test_fixture.h"
#include "db/ora_error.h"
#include "db/query.h"

namespace qk {
namespace {

using testing::ErpFolder;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A VARCHAR2(60) customer name of 58 characters, 12 of them accented: 70
// bytes of UTF-8.
std::string AccentedName() {
  return Repeat("\xC3\xA7", 12) + std::string(46, 'a');  // ç
}

class ErpAnswersAsOracle : public ::testing::TestWithParam<bool> {
 protected:
  bool oracle() const { return GetParam(); }

  std::unique_ptr<db::Session> Logon() const {
    const std::string server = oracle() ? erp_.Database() : "sqlite:erp.db";
    auto s = db::CreateSession(server, erp_.dir());
    s->Connect(testing::kUsuario, testing::kSenha, server);
    return s;
  }

  // Runs `sql` with the one bind V (when given); the error's text, or "".
  static std::string Run(db::Session& s, const std::string& sql, const db::Value& v = {}) {
    auto q = s.CreateQuery();
    q->Add(sql);
    if (std::holds_alternative<double>(v)) q->SetDouble("V", std::get<double>(v));
    if (std::holds_alternative<std::string>(v)) q->SetString("V", std::get<std::string>(v));
    try {
      q->Execute();
    } catch (const db::EOraError& e) {
      return e.what();
    }
    return "";
  }

  static std::string One(db::Session& s, const std::string& sql, const db::Value& v = {}) {
    auto q = s.CreateQuery();
    q->Add(sql);
    if (std::holds_alternative<double>(v)) q->SetDouble("V", std::get<double>(v));
    q->Open();
    return q->IsEmpty() ? "(no row)" : db::value_as_string(q->FirstFieldValue());
  }

  ErpFolder erp_;
};

TEST_P(ErpAnswersAsOracle, WritesAreHeldToTheColumnsAsOracleHoldsThem) {
  const std::string k1438 =
      "ORA-01438: value larger than specified precision allowed for this column";
  const struct {
    const char* sql;
    db::Value v;
    std::string error;
  } writes[] = {
      // NUMBER(12): the shop's customer code 1234.5 is stored as 1235.
      {"INSERT INTO QKCLIENT (CODCLI, CODCLIWEB, CLIENTE) VALUES (1, :V, 'Ana')", 1234.5, ""},
      {"INSERT INTO QKCLIENT (CODCLI, CODCLIWEB) VALUES (2, :V)", -0.5, ""},
      {"INSERT INTO QKCLIENT (CODCLI, CODCLIWEB) VALUES (3, :V)", 999999999999.4, ""},
      {"INSERT INTO QKCLIENT (CODCLI, CODCLIWEB) VALUES (4, :V)", 999999999999.5, k1438},
      // NUMBER(10,2), NUMBER(12,6): rounded on update too, by the decimal value.
      {"INSERT INTO QKPRODUT (CODPROD, QTUNITCX, PESOBRUTO) VALUES (1, :V, 0.1234565)", 1.005, ""},
      {"UPDATE QKPRODUT SET PESOLIQ = :V * 3 WHERE CODPROD = 1", 0.3333335, ""},
      // VARCHAR2(60) counts bytes.
      {"UPDATE QKCLIENT SET CLIENTE = :V WHERE CODCLI = 1", AccentedName(),
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CLIENTE\" (actual: 70, "
       "maximum: 60)"},
      {"UPDATE QKCLIENT SET CLIENTE = :V WHERE CODCLI = 2", Repeat("\xC3\xA7", 30), ""},
      {"UPDATE QKCLIENT SET CLIENTE = :V WHERE CODCLI = 3", Repeat("\xC3\xA7", 30) + "a",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CLIENTE\" (actual: 61, "
       "maximum: 60)"},
  };
  auto s = Logon();
  for (const auto& w : writes) EXPECT_EQ(Run(*s, w.sql, w.v), w.error) << w.sql;

  const struct {
    const char* sql;
    db::Value v;
    const char* answer;
  } reads[] = {
      {"SELECT CODCLIWEB FROM QKCLIENT WHERE CODCLI = 1", {}, "1235"},
      {"SELECT COUNT(*) FROM QKCLIENT WHERE CODCLIWEB = :V", 1234.5, "0"},
      {"SELECT CODCLIWEB FROM QKCLIENT WHERE CODCLI = 2", {}, "-1"},
      {"SELECT CODCLIWEB FROM QKCLIENT WHERE CODCLI = 3", {}, "999999999999"},
      {"SELECT COUNT(*) FROM QKCLIENT WHERE CODCLI = 4", {}, "0"},
      {"SELECT QTUNITCX FROM QKPRODUT", {}, "1.01"},
      {"SELECT PESOBRUTO FROM QKPRODUT", {}, "0.123457"},
      {"SELECT PESOLIQ FROM QKPRODUT", {}, "1.000001"},
      {"SELECT CLIENTE FROM QKCLIENT WHERE CODCLI = 1", {}, "Ana"},
  };
  for (const auto& r : reads) EXPECT_EQ(One(*s, r.sql, r.v), r.answer) << r.sql;
}

TEST_P(ErpAnswersAsOracle, SysdateIsTheDatabasesClock) {
  // This host runs on UTC; the database's host 14 hours ahead of it.
  const testing::ScopedTimeZone utc("UTC0");
  erp_.Exec("UPDATE EMBEDDED_ERP_SETTINGS SET VALUE = '<+14>-14' WHERE NAME = 'TIME_ZONE'");
  auto s = Logon();
  auto q = s->CreateQuery();
  q->Add("SELECT SYSDATE AS AGORA, TRUNC(SYSDATE) AS HOJE FROM DUAL");
  const int64_t host = local_now().ms;
  q->Open();
  const int64_t database = q->AsDateTime("AGORA").ms;
  EXPECT_NEAR(static_cast<double>(database - host), 14 * 3600e3, 5e3);
  EXPECT_EQ(q->AsDateTime("HOJE").ms, database - database % 86'400'000);
}

TEST_P(ErpAnswersAsOracle, NlsViewsAnswer) {
  auto s = Logon();
  const struct {
    const char* view;
    const char* parameter;
    const char* value;
  } cases[] = {
      {"NLS_DATABASE_PARAMETERS", "NLS_CHARACTERSET", "AL32UTF8"},
      {"NLS_DATABASE_PARAMETERS", "NLS_LENGTH_SEMANTICS", "BYTE"},
      // The Oracle backend pins these at logon whatever NLS_LANG says.
      {"NLS_SESSION_PARAMETERS", "NLS_NUMERIC_CHARACTERS", ".,"},
      {"NLS_SESSION_PARAMETERS", "NLS_DATE_FORMAT", "YYYY-MM-DD HH24:MI:SS"},
      {"NLS_SESSION_PARAMETERS", "NLS_LANGUAGE", "AMERICAN"},
      {"NLS_SESSION_PARAMETERS", "NLS_SORT", "BINARY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(One(*s, std::string("SELECT VALUE FROM ") + c.view + " WHERE PARAMETER = '" +
                          c.parameter + "'"),
              c.value)
        << c.view << " " << c.parameter;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ErpAnswersAsOracle, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Oracle" : "Sqlite"; });

}  // namespace
}  // namespace qk
