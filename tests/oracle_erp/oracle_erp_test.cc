// The Oracle backend over the client library that runs OCI calls on the
// embedded ERP and follows OCI's rules (tests/oci_sqlite): what a real Oracle
// does that the embedded path never shows. Each test stands for one fault
// the backend must not have: values cut or rounded without an error, NLS
// taken from whatever started the process, sessions that lost their server
// handed to the next call, calls without a time limit, logon warnings lost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "catalog/consulta_catalogo.h"
#include "contract/response_writer.h"
#include "contract/types/hierarquia.h"
#include "db/connection.h"
#include "db/connection_test_fixture.h"
#include "db/ora_error.h"
#include "db/session_pool.h"
#include "host/request_log.h"
#include "status/exceptions.h"
#include "status/gerenciador_execao.h"

namespace qk {
namespace {

using testing::ErpFolder;
using ::testing::HasSubstr;

// The process starts as a Brazilian installation would: NLS_LANG writes
// decimals with a comma (set before the client library is loaded).
const bool kBrazilianClient = setenv("NLS_LANG", "BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8", 0) == 0;

// An invoice XML of 40 kB with accented text across every 4,000-byte mark.
std::string InvoiceXml() {
  std::string xml = "<nfeProc>";
  while (xml.size() < 40000)
    xml +=
        "<det><xProd>Caf\xC3\xA9 tostado mo\xC3\xAD"
        "do</xProd></det>";
  return xml + "</nfeProc>";
}

class OracleErp : public ::testing::Test {
 protected:
  void SetUp() override {
    erp_.Exec(
        "CREATE TABLE FALHAS (OBS LONG, GUID RAW(16), CODIGO VARCHAR2(3), BIG NUMBER(20),"
        " QUANDO TIMESTAMP, PRECO NUMBER(10,2));"
        "INSERT INTO FALHAS VALUES (printf('%.5000c', 'L'), X'0123456789ABCDEF0123456789ABCDEF',"
        " 'ABCDEFGHIJKLMNOPQRST', 1234567890123456789, '2024-03-05 10:20:30.123', 12.5);"
        "INSERT INTO QKDOCELETRONICO (NUMTRANSACAO, MOVIMENTO, XMLNFE) VALUES (7, 'S', '" +
        InvoiceXml() + "')");
  }

  db::Credentials Credentials() const {
    return {erp_.Database(), testing::kUsuario, testing::kSenha};
  }

  std::unique_ptr<db::Session> Logon() const {
    auto s = db::CreateSession(erp_.Database(), erp_.dir());
    s->Connect(testing::kUsuario, testing::kSenha, erp_.Database());
    return s;
  }

  static std::string One(db::Session& s, const std::string& sql, const std::string& field) {
    auto q = s.CreateQuery();
    q->Add(sql);
    q->Open();
    return q->AsString(field);
  }

  // Logs in as the start-up file says, with `extra` lines in [BANCO].
  std::unique_ptr<TConexaoBancoDados> Login(const std::string& extra = "") const {
    erp_.WriteIni(erp_.Database(), testing::kUsuario, testing::kSenha, extra);
    TParametrosIniciais p(erp_.dir());
    p.Carregar();
    auto c = std::make_unique<TConexaoBancoDados>(erp_.dir(), nullptr);
    c->EfetuarLogin(p);
    return c;
  }

  ErpFolder erp_;
};

// Fault 1: the invoice XML arrives whole (it was cut at 4,000 bytes with
// status OK), and so does a LONG.
TEST_F(OracleErp, ClobAndLongArriveWhole) {
  auto s = Logon();
  EXPECT_EQ(One(*s, "SELECT XMLNFE FROM QKDOCELETRONICO WHERE NUMTRANSACAO = 7", "XMLNFE"),
            InvoiceXml());
  EXPECT_EQ(One(*s, "SELECT OBS FROM FALHAS", "OBS"), std::string(5000, 'L'));
}

// Fault 3: RAW(16) arrives as its 32 hexadecimal digits, and a text longer
// than its buffer is an error, not a shorter text.
TEST_F(OracleErp, NothingIsCutSilently) {
  auto s = Logon();
  EXPECT_EQ(One(*s, "SELECT GUID FROM FALHAS", "GUID"), "0123456789ABCDEF0123456789ABCDEF");
  try {
    One(*s, "SELECT CODIGO FROM FALHAS", "CODIGO");
    ADD_FAILURE() << "a cut text passed";
  } catch (const db::EOraError& e) {
    EXPECT_EQ(e.code(), 1406) << e.what();
  }
}

// Fault 4: NUMBER(20) keeps all of its 19 digits (a double kept 17).
TEST_F(OracleErp, WideNumberKeepsEveryDigit) {
  auto s = Logon();
  EXPECT_EQ(One(*s, "SELECT BIG FROM FALHAS", "BIG"), "1234567890123456789");
}

// Fault 5: on a machine whose NLS_LANG writes decimals with a comma, the
// ERP's parameter texts ("12.5") still convert, and a NUMBER read as its
// text still has its '.'.
TEST_F(OracleErp, NlsIsPinnedWhateverNlsLangSays) {
  ASSERT_TRUE(kBrazilianClient);
  auto s = Logon();
  auto q = s->CreateQuery();
  q->Add("SELECT TO_NUMBER(:V) N FROM DUAL");
  q->SetString("V", "12.5");
  q->Open();
  EXPECT_EQ(q->AsFloat("N"), 12.5);
  EXPECT_EQ(One(*s, "SELECT PRECO FROM FALHAS", "PRECO"), "12.5");
}

// Fault 6: TIMESTAMP keeps its fraction.
TEST_F(OracleErp, TimestampKeepsItsFraction) {
  auto s = Logon();
  auto q = s->CreateQuery();
  q->Add("SELECT QUANDO FROM FALHAS");
  q->Open();
  EXPECT_EQ(q->AsDateTime("QUANDO"), DateTime::from_civil({2024, 3, 5, 10, 20, 30, 123}));
}

// Fault 9: rows read a batch per fetch, whether the batch is bounded by its
// row count or by its buffers (a LONG column's take 64 kB a row), each arrive
// with their own values: texts, NULLs, numbers, dates, timestamps, CLOBs.
TEST_F(OracleErp, RowsOfManyFetchesKeepTheirOwnValues) {
  erp_.Exec(
      "CREATE TABLE LOTES (ID NUMBER(6), NOME VARCHAR2(20), VALOR NUMBER(12,2), QUANDO DATE,"
      " MARCA TIMESTAMP, DOC CLOB, OBS LONG);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
      " INSERT INTO LOTES SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'Nome ' || i END,"
      " i * 1.25, printf('2024-01-%02d 10:00:%02d', 1 + i % 28, i % 60),"
      " printf('2024-02-01 08:00:00.%03d', i),"
      " CASE WHEN i % 5 = 0 THEN NULL ELSE printf('%.*c', i * 40, 'd') END,"
      " printf('%.*c', i, 'o') FROM n");
  auto s = Logon();
  for (const char* columns : {"ID, NOME, VALOR, QUANDO, MARCA, DOC", "ID, OBS"}) {
    SCOPED_TRACE(columns);
    auto q = s->CreateQuery();
    q->Add(std::string("SELECT ") + columns + " FROM LOTES ORDER BY ID");
    const bool long_column = std::string(columns).find("OBS") != std::string::npos;
    int i = 0;
    q->ForEachRow([&] {
      ++i;
      ASSERT_EQ(q->AsInteger("ID"), i);
      if (long_column) {
        EXPECT_EQ(q->AsString("OBS"), std::string(static_cast<size_t>(i), 'o'));
        return;
      }
      EXPECT_EQ(q->AsString("NOME"), i % 7 ? "Nome " + std::to_string(i) : "");
      EXPECT_EQ(q->AsFloat("VALOR"), i * 1.25);
      EXPECT_EQ(q->AsDateTime("QUANDO"),
                DateTime::from_civil({2024, 1, 1 + i % 28, 10, 0, i % 60}));
      EXPECT_EQ(q->AsDateTime("MARCA"), DateTime::from_civil({2024, 2, 1, 8, 0, 0, i}));
      EXPECT_EQ(q->AsString("DOC"), i % 5 ? std::string(static_cast<size_t>(i) * 40, 'd') : "");
    });
    EXPECT_EQ(i, 250);
  }
}

// Fault 8: a password about to expire logs on, and the request's log line
// says so.
TEST_F(OracleErp, LogonWarningReachesTheRequestLog) {
  setenv("QK_OCI_PASSWORD_EXPIRES", "7", 1);
  const auto conexao = Login();
  unsetenv("QK_OCI_PASSWORD_EXPIRES");
  EXPECT_TRUE(conexao->Conectado());
  ::testing::internal::CaptureStderr();
  host::WriteLogLine(host::RouteInfo{}, 200, std::chrono::milliseconds(1));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("ORA-28002: the password will expire within 7 days"));
}

// Faults with a process of their own (see CMakeLists.txt); skipped without
// their injection.
class OracleErpInjected : public OracleErp {
 protected:
  void SetUp() override {
    if (!std::getenv("QK_OCI_FAIL") && !std::getenv("QK_OCI_SLOW")) {
      GTEST_SKIP() << "runs with an injected fault only";
    }
    OracleErp::SetUp();
  }
};

// Fault 2 (QK_OCI_FAIL=OCIStmtFetch2:2:3113,OCIPing:1:3113): after a
// database restart the pooled session fails once and leaves the pool; the
// next call logs on afresh. An idle session is pinged before reuse, and one
// whose server went away is not reused.
TEST_F(OracleErpInjected, RestartedDatabaseCostsOneCall) {
  auto pool = std::make_shared<db::SessionPool>();
  const auto marca = [&] {
    db::SessionLease s = pool->Acquire(Credentials(), erp_.dir(), db::SessionRole::kMain);
    return One(*s, "SELECT 1 AS UM FROM DUAL", "UM");
  };
  EXPECT_EQ(marca(), "1");  // fetch 1: the row and the end of the rows
  try {
    marca();
    ADD_FAILURE() << "the restart went unnoticed";
  } catch (const db::EOraError& e) {
    EXPECT_EQ(e.code(), 3113);
  }
  EXPECT_EQ(pool->IdleCount(), 0u);
  EXPECT_EQ(marca(), "1");

  auto idle = Logon();
  EXPECT_TRUE(idle->Reusable(std::chrono::seconds(1)));   // not pinged
  EXPECT_FALSE(idle->Reusable(std::chrono::minutes(5)));  // the first ping: ORA-03113
}

// Fault 7 (QK_OCI_SLOW=OCIStmtFetch2:2:3000): a call that hangs stops at
// the start-up file's TIMEOUT_SEGUNDOS.
TEST_F(OracleErpInjected, SlowCallStopsAtTheTimeout) {
  const auto conexao = Login("TIMEOUT_SEGUNDOS=1\r\n");
  const auto start = std::chrono::steady_clock::now();
  int timed_out = 0;
  for (int i = 0; i < 2; ++i) {
    try {
      ScopedQuery q(*conexao);
      q->Add("SELECT 1 AS UM FROM DUAL");
      q->Open();
    } catch (const db::EOraError& e) {
      EXPECT_EQ(e.code(), 3156) << e.what();
      EXPECT_EQ(i, 1);
      ++timed_out;
    }
  }
  EXPECT_EQ(timed_out, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

// Fault 10 (QK_OCI_FAIL=OCIStmtFetch2:2:1013,OCIStmtFetch2:5:1013): the
// rows of a list arrive a batch per fetch and are written into the answer as
// they come; a fetch that fails after 200 items were written answers -99
// without any item, as when the whole result is read before the first item
// is written (the first failing fetch is that answer's second).
TEST_F(OracleErpInjected, FetchFailingMidListAnswersWithoutItems) {
  erp_.Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
      " INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) SELECT 1000 + i, 'Marca ' || i, 'S' FROM n");
  const auto answer = [&](bool streamed) {
    TResultadoMarca r{std::shared_ptr<TConexaoBancoDados>(Login())};
    if (streamed) write_items_as_read(wire_of<TResultadoMarca>(), &r);
    try {
      catalog::Consultar(
          r,
          [](catalog::Instrucao& sql) {
            sql.Linha("SELECT CODMARCA, MARCA FROM QKMARCA ORDER BY CODMARCA");
          },
          [](const catalog::Linha& row, TMarca& m) {
            m.codigo_marca = row.Inteiro("CODMARCA");
            m.marca = row.Texto("MARCA");
          });
    } catch (...) {
      TGerenciadorExecaoBase(&r.FStatusRetorno).TratarExecao(std::current_exception());
    }
    return write_response(wire_of<TResultadoMarca>(), &r);
  };
  const std::string whole = answer(false);
  EXPECT_THAT(whole, HasSubstr("<StatusRetorno><Codigo>-99</Codigo>"));
  EXPECT_THAT(whole, HasSubstr("ORA-01013"));
  EXPECT_EQ(whole.find("<item>"), std::string::npos) << whole;
  EXPECT_EQ(answer(true), whole);
}

}  // namespace
}  // namespace qk
