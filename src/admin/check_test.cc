// The preflight check on the embedded ERP: healthy, with a column, a table or
// a procedure dropped, and with a login that fails; and how database failures
// of either backend are read.
#include "admin/check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/test_folder.h"
#include "db/ora_error.h"
#include "db/sqlite/server_extensions.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/install.h"
#include "embedded_erp/sqlite_util.h"
#include "platform/private_file.h"

namespace qk::host {
namespace {

struct CheckRun {
  int code;
  std::string out, err;
};

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded_erp::Install();
    Fresh();
  }
  // The embedded ERP's functions and procedures are process-wide: the tests
  // that run after these find what they found before.
  void TearDown() override { db::sqlite::SetServerExtensions(saved_); }
  const db::sqlite::ServerExtensions saved_ = db::sqlite::GetServerExtensions();
  // A new ERP with the schema and the service's login, no rows.
  void Fresh() const {
    for (const char* f : {"erp.db", "erp.db-wal", "erp.db-shm"}) std::remove((folder_ / f).c_str());
    sqlite3* db = nullptr;
    sqlite3_open((folder_ / "erp.db").c_str(), &db);
    const embedded_erp::Connection erp(db);
    embedded_erp::Exec(db, "PRAGMA journal_mode=WAL");  // as every login sets it
    embedded_erp::CreateSchema(db);
    embedded_erp::AddUser(db, "ECOMMERCE", "Senha#1");
    WriteIni("Senha#1");
  }
  // Readable by its owner only, as it is kept in production (check warns
  // about one others may read).
  void WriteIni(const std::string& senha) const {
    platform::ReplacePrivateFile(
        folder_ / "Arquivo_Dados_Banco.ini",
        "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=" + senha + "\r\n");
  }
  void Sql(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open((folder_ / "erp.db").c_str(), &db);
    const embedded_erp::Connection erp(db);
    embedded_erp::Exec(db, sql.c_str());
  }
  CheckRun Check() const {
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    CheckRun run;
    run.code = RunCheck(folder_.path(), o, e);
    run.out = ReadBack(o);
    run.err = ReadBack(e);
    return run;
  }
  // All a temporary file holds; it is closed.
  static std::string ReadBack(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) text.append(buf, n);
    std::fclose(file);
    return text;
  }
  config::TestFolder folder_;
};

TEST_F(CheckTest, HealthyErpHasNothingMissingAndIsNotWritten) {
  const std::string before = folder_.Read("erp.db");
  const CheckRun run = Check();
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("statements of the service checked against the database (none run).\n"
                         "Nothing missing.\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(folder_.Read("erp.db") == before) << "the database file changed";
}

TEST_F(CheckTest, NamesWhatIsMissingWithTheStatementsThatNeedIt) {
  struct Case {
    const char* drop;
    const char* line;  // the start of the line that names it
    const char* user;  // one of the statements named on it
  };
  const Case cases[] = {
      // The column size triggers name every column: they go first.
      {"DROP TRIGGER QK_SIZE_INSERT_QKPRODUT; DROP TRIGGER QK_SIZE_UPDATE_QKPRODUT;"
       "ALTER TABLE QKPRODUT DROP COLUMN NUMORIGINAL",
       "MISSING column QKPRODUT.NUMORIGINAL",
       "QK_Produto.Pesquisar"},
      {"DELETE FROM USER_PROCEDURES WHERE OBJECT_NAME = 'P_QK_CACELA_NF'",
       "MISSING procedure P_QK_CACELA_NF", "TCancelamentoDAO"},
      {"DELETE FROM USER_PROCEDURES WHERE OBJECT_NAME = 'IMPORTARVENDAS'",
       "MISSING procedure IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB", "QK_Pedido.ConfirmarPedido"},
      {"DROP TABLE QKMARCA", "MISSING table QKMARCA", "QK_Marca.Pesquisar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    Fresh();
    Sql(c.drop);
    const CheckRun run = Check();
    EXPECT_EQ(run.code, 1);
    const size_t at = run.out.find(std::string("\n") + c.line + " (needed by ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string line = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(c.user), std::string::npos) << line;
    // Only what was dropped is missing.
    EXPECT_EQ(run.out.find("MISSING", run.out.find("MISSING") + 1), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("FAILED"), std::string::npos) << run.out;
  }
}

TEST_F(CheckTest, NoCheckWithoutALoginAndNoPasswordShown) {
  WriteIni("errada");
  const CheckRun bad = Check();
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err,
            "ecommerce_qk check: login: Login incorreto no banco de dados! Motivo: Usuario/senha "
            "inválida.\n");
  std::remove((folder_ / "erp.db").c_str());
  WriteIni("Senha#1");
  const CheckRun gone = Check();
  EXPECT_EQ(gone.code, 2);
  EXPECT_EQ(gone.err.find("Senha#1"), std::string::npos) << gone.err;
  EXPECT_EQ(gone.err.find("erp.db"), std::string::npos) << gone.err;
  EXPECT_EQ(gone.out, "");
}

// How a describe failure is read, with the messages each backend gives.
TEST(ClassifyDescribeFailure, ReadsEitherBackendsMessages) {
  const std::string sql =
      "SELECT A.X, PKG.FN(:P) FROM QKMARCA A, QKPRODUT P WHERE A.CODMARCA = P.CODMARCA";
  // The probe stands for a database where only QKPRODUT cannot be seen.
  const auto probe = [](const std::string& probe_sql) {
    if (probe_sql.find("QKPRODUT") != std::string::npos)
      throw db::EOraError(942, "table or view does not exist");
  };
  struct Case {
    db::EOraError error;
    const char* kind;
    const char* name;
  };
  const Case cases[] = {
      {{942, "table or view does not exist"}, "table", "QKPRODUT"},
      {{942, "table or view does not exist (QKMARCA)"}, "table", "QKMARCA"},
      {{904, "\"A\".\"X\": invalid identifier"}, "column", "A.X"},
      {{904, "\"PKG\".\"FN\": invalid identifier"}, "function", "PKG.FN"},
      {{904, "\"PKG__FN\": invalid identifier"}, "function", "PKG.FN"},
      {{6550, "line 1, column 7:\nPLS-00201: identifier 'PKG.PROC' must be declared"},
       "procedure",
       "PKG.PROC"},
      {{6550, "line 1, column 7:\nPLS-00904: insufficient privilege to access object ERP.PROC"},
       "privilege",
       "EXECUTE on ERP.PROC"},
      {{1031, "insufficient privileges"},
       "privilege",
       "(insufficient privileges) ORA-01031: insufficient privileges"},
      {{1722, "invalid number"}, "", "ORA-01722: invalid number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.what());
    const Missing m = ClassifyDescribeFailure(sql, c.error, probe);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.name, c.name);
  }
}

}  // namespace
}  // namespace qk::host
