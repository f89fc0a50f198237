/*
 * Builds one small demo database once for the whole suite (400 products, 250 customers, user
 * LOJA), opens it read-only with the parameter SQL functions installed, and checks it through
 * counting queries: table sizes, catalogue variety, branch settings, customers and places, order
 * stages, the UTF-8 of every text and the created user's login. Count is the helper every fixture
 * test goes through; it runs one query and reads column 0 of its first row. Two tests outside the
 * fixture build their own files: one at a larger customer count, one checking that failing runs
 * neither overwrite an existing file nor leave a file behind.
 */
#include "embedded_erp/demo_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "config/test_folder.h"
#include "db/ora_error.h"
#include "embedded_erp/db_users.h"
#include "embedded_erp/param_functions.h"
#include "embedded_erp/sqlite_util.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

// A path in a folder of this process's own, removed when the tests end.
std::string TempPath(const std::string& name) {
  // A function-local static, created on the first call and shared by every later one, so all files
  // of these tests land in one folder.
  static const config::TestFolder folder;
  return folder / name;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// One small demo database shared by the tests of this file.
class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    path_ = new std::string(TempPath("small.db"));
    // Clears a file left by an earlier run, since CreateDemoErp refuses a path that already
    // exists.
    std::remove(path_->c_str());
    DemoOptions options;
    options.path = *path_;
    options.products = 400;
    options.customers = 250;
    options.user = "LOJA";
    options.password = "Senha#Demo1";
    std::vector<std::string> lines;
    // Progress lines are collected only so the next check can prove that nothing is reported at
    // these sizes.
    CreateDemoErp(options, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(lines.empty()) << "small sizes report no progress";
    sqlite3* raw = nullptr;
    // Opened read-only, so no test can change the shared database under the tests that run after
    // it.
    ASSERT_EQ(sqlite3_open_v2(path_->c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    db_ = new Connection(raw);
    // Registers SQL functions such as PARAMFILIAL__OBTERCOMONUMBER and
    // PARAMFILIAL__OBTERCOMOVARCHAR2, which the settings test calls inside its queries.
    InstallParamFunctions(raw);
  }
  // The connection is deleted before the file is removed, and path_ is deleted last because the
  // removal still reads it.
  static void TearDownTestSuite() {
    delete db_;
    std::remove(path_->c_str());
    delete path_;
  }

  // The query must yield a row; if it yields none, the test fails with the SQL text as its
  // message. Only the first row's first column is read, as an integer.
  static int64_t Count(const std::string& sql) {
    Statement query(db_->get(), sql);
    EXPECT_TRUE(query.Step()) << sql;
    return query.ColumnInt(0);
  }

  // Heap pointers, so their lifetime follows SetUpTestSuite and TearDownTestSuite rather than
  // static initialisation and exit.
  static std::string* path_;
  static Connection* db_;
};
std::string* DemoDataTest::path_ = nullptr;
Connection* DemoDataTest::db_ = nullptr;

// The product and customer counts must match the options exactly; every table in the list must
// hold at least one row.
TEST_F(DemoDataTest, HasTheAskedSizesAndEveryKindOfRow) {
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPRODUT"), 400);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKCLIENT"), 250);
  for (const char* table : {"QKDEPTO",
                            "QKSECAO",
                            "QKCATEGORIA",
                            "QKSUBCATEGORIA",
                            "QKMARCA",
                            "QKSUBMARCA",
                            "QKPRODUTOBS",
                            "QKEST",
                            "QKREGIAO",
                            "QKTABPR",
                            "QKTABPRCLI",
                            "QKATIVI",
                            "QKPRACA",
                            "QKCIDADE",
                            "QKPLPAG",
                            "QKCOB",
                            "QKUSUARI",
                            "QKPEDCTEMP",
                            "QKPEDITEMP",
                            "QKPEDC",
                            "QKPEDI",
                            "QKNFCAN",
                            "QKNFCANITEM",
                            "QKNFSAID",
                            "QKMOV",
                            "QKESTCOM",
                            "QKNFENT",
                            "QKTABDEV",
                            "QKCARREG",
                            "QKDOCELETRONICO",
                            "QKRETORNOIMPORTARVENDAS"}) {
    EXPECT_GT(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  }
  // PROXNUMCLI of 251 is one past the 250 customers asked for, and exactly one QKCONSUM row may
  // carry it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKCONSUM WHERE PROXNUMCLI = 251"), 1);
}

TEST_F(DemoDataTest, CatalogueHasTheVarietyTheQueriesDistinguish) {
  const char* const present[] = {
      "SELECT COUNT(*) FROM QKPRODUT WHERE OBS2 = 'FL'",
      "SELECT COUNT(*) FROM QKPRODUT WHERE DTEXCLUSAO IS NOT NULL",
      "SELECT COUNT(*) FROM QKPRODUT WHERE ENVIAECOMMERCE = 'S'",
      "SELECT COUNT(*) FROM QKPRODUT WHERE ENVIAECOMMERCE = 'N'",
      "SELECT COUNT(*) FROM QKPRODUT WHERE ENVIAECOMMERCE IS NULL",
      "SELECT COUNT(*) FROM QKPRODUT WHERE CODSUBMARCA IS NOT NULL",
      "SELECT COUNT(*) FROM QKPRODUT WHERE length(CODAUXILIAR) = 14",
      "SELECT COUNT(*) FROM QKMARCA WHERE ATIVO = 'N'",
      "SELECT COUNT(*) FROM QKMARCA WHERE ATIVO IS NULL",
      "SELECT COUNT(*) FROM QKDEPTO WHERE DESCRICAO LIKE '%Ô%' OR DESCRICAO LIKE '%Á%'",
      "SELECT COUNT(*) FROM QKEST WHERE QTBLOQUEADA > 0",
      "SELECT COUNT(*) FROM QKEST WHERE QTRESERV > 0",
      "SELECT COUNT(*) FROM QKEST WHERE QTPENDENTE > 0",
  };
  // Each query must find at least one row, so every kind of value the queries tell apart is
  // present.
  for (const char* sql : present) EXPECT_GT(Count(sql), 0) << sql;
  // Counts products whose CODAUXILIAR is not stored as an integer 13 or 14 digits long, or whose
  // CODAUXILIAR2 is set with another length; none may exist.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPRODUT WHERE typeof(CODAUXILIAR) <> 'integer' OR "
                  "length(CODAUXILIAR) NOT IN (13, 14) OR "
                  "(CODAUXILIAR2 IS NOT NULL AND length(CODAUXILIAR2) NOT IN (13, 14))"),
            0);
  // Groups the E1 observations by product; any product with more than one is counted.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT CODPROD FROM QKPRODUTOBS WHERE TIPOOBS = 'E1' "
                  "GROUP BY CODPROD HAVING COUNT(*) > 1)"),
            0)
      << "two e-commerce observations would make the product queries fail";
  // A product counts if its section, category and subcategory triple is missing from
  // QKSUBCATEGORIA, or if its section does not belong to its department in QKSECAO.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPRODUT P WHERE NOT EXISTS (SELECT 1 FROM "
                  "QKSUBCATEGORIA S WHERE S.CODSEC = P.CODSEC AND S.CODCATEGORIA = "
                  "P.CODCATEGORIA AND S.CODSUBCATEGORIA = P.CODSUBCATEGORIA) OR NOT EXISTS "
                  "(SELECT 1 FROM QKSECAO S WHERE S.CODSEC = P.CODSEC AND S.CODEPTO = "
                  "P.CODEPTO)"),
            0)
      << "products sit in the hierarchy";
}

TEST_F(DemoDataTest, TwoBranchesSellOnlineAndEverySettingIsThere) {
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKFILIAL"), 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKFILIAL WHERE CODIGO = '99'"), 1);
  // The join with QKFILIAL keeps a setting for an unknown branch from counting; exactly two
  // branches may have ECOMMERCE set to 'S'.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPARAMFILIAL P JOIN QKFILIAL F ON F.CODIGO = "
                  "P.CODFILIAL WHERE P.NOME = 'ECOMMERCE' AND P.VALOR = 'S'"),
            2);
  // Self-join pairing each online branch with its PERCQUANTDISPONIVELECOMMERCE rows; the total
  // must come to 2.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPARAMFILIAL A JOIN QKPARAMFILIAL B ON B.CODFILIAL = "
                  "A.CODFILIAL WHERE A.NOME = 'ECOMMERCE' AND A.VALOR = 'S' AND B.NOME = "
                  "'PERCQUANTDISPONIVELECOMMERCE'"),
            2);
  // Settings the stock and price statements join by name must be single rows.
  for (const char* name : {"CON_BLOQUEIAVENDAESTPENDENTE", "REGIAOECOMMERCE", "CON_PERMAXVENDA"}) {
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM QKPARAMFILIAL WHERE NOME = '") + name + "'"),
              1)
        << name;
  }
  for (const char* name :
       {"USUARIOECOMMERCE", "CON_CODPLPAGINICIAL", "CON_LIMCREDINICIALPF", "CON_LIMCREDINICIAL"}) {
    // Each setting is read for branch '99' through the SQL function and must be positive.
    EXPECT_GT(Count(std::string("SELECT PARAMFILIAL__OBTERCOMONUMBER('") + name + "', '99')"), 0)
        << name;
  }
  // The seller named by USUARIOECOMMERCE must exist in QKUSUARI exactly once.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKUSUARI WHERE CODUSUR = "
                  "PARAMFILIAL__OBTERCOMONUMBER('USUARIOECOMMERCE', '99')"),
            1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPLPAG WHERE CODPLPAG = "
                  "PARAMFILIAL__OBTERCOMONUMBER('CON_CODPLPAGINICIAL', '99')"),
            1);
  // A count of 2 needs QKCOB rows for both charging codes, the one for persons and the general
  // default.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKCOB WHERE CODCOB IN ("
                  "PARAMFILIAL__OBTERCOMOVARCHAR2('CODCOBINICIALPF', '99'), "
                  "PARAMFILIAL__OBTERCOMOVARCHAR2('CON_CODCOBINICIAL', '99'))"),
            2);
  // The region named by REGIAOECOMMERCE must exist in QKREGIAO and have price rows in QKTABPR.
  EXPECT_GT(Count("SELECT COUNT(*) FROM QKTABPR T JOIN QKREGIAO R ON R.NUMREGIAO = T.NUMREGIAO "
                  "WHERE T.NUMREGIAO = PARAMFILIAL__OBTERCOMONUMBER('REGIAOECOMMERCE', '99')"),
            0);
}

TEST_F(DemoDataTest, CustomersAndPlacesLookAsTheErpKeepsThem) {
  // CGCENT keeps its punctuation: the 14-character CPF pattern for TIPOFJ 'F' and the 18-character
  // CNPJ pattern for 'J'.
  const char* const present[] = {
      "SELECT COUNT(*) FROM QKCLIENT WHERE TIPOFJ = 'F' AND CGCENT LIKE '___.___.___-__'",
      "SELECT COUNT(*) FROM QKCLIENT WHERE TIPOFJ = 'J' AND CGCENT LIKE '__.___.___/____-__'",
      "SELECT COUNT(*) FROM QKCLIENT WHERE BLOQUEIO = 'S'",
      "SELECT COUNT(*) FROM QKCLIENT WHERE DTEXCLUSAO IS NOT NULL",
      "SELECT COUNT(*) FROM QKCLIENT WHERE CODCLIWEB IS NOT NULL",
      "SELECT COUNT(*) FROM QKPRACA WHERE CEPINICIAL LIKE '%-%'",
      "SELECT COUNT(*) FROM QKCIDADE WHERE NOMECIDADE LIKE '%Ã%'",
  };
  for (const char* sql : present) EXPECT_GT(Count(sql), 0) << sql;
  // The city code and city name copied onto each customer must equal those of its QKCIDADE row.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKCLIENT C JOIN QKCIDADE D ON D.CODCIDADE = C.CODCIDADE "
                  "WHERE D.CODIBGE <> C.CODMUNICIPIO OR D.NOMECIDADE <> C.MUNICCOM"),
            0);
  // Every city's CODIBGE must lie between 1100000 and 5399999.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKCIDADE WHERE CODIBGE NOT BETWEEN 1100000 AND 5399999"),
            0);
}

TEST_F(DemoDataTest, OrdersAreConsistentAtEveryStage) {
  // Web orders the ERP holds are linked from their temporary header.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPEDC P WHERE P.INTEGRADORA = 19 AND NOT EXISTS "
                  "(SELECT 1 FROM QKPEDCTEMP T WHERE T.NUMPED = P.NUMPED AND T.NUMPEDWEB = "
                  "P.NUMPEDWEB AND T.INTEGRADORA = 19) OR P.NUMPEDRCA <> P.NUMPEDWEB"),
            0);
  // Every invoiced order has its invoice, movements and one outgoing document.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM QKPEDC P WHERE P.POSICAO = 'F' AND (NOT EXISTS (SELECT 1 "
                  "FROM QKNFSAID N WHERE N.NUMPED = P.NUMPED AND N.NUMTRANSVENDA = "
                  "P.NUMTRANSVENDA) OR NOT EXISTS (SELECT 1 FROM QKMOV M WHERE "
                  "M.NUMTRANSVENDA = P.NUMTRANSVENDA) OR (SELECT COUNT(*) FROM QKDOCELETRONICO D "
                  "WHERE D.NUMTRANSACAO = P.NUMTRANSVENDA AND D.MOVIMENTO = 'S') <> 1)"),
            0);
  const char* const stages[] = {
      // waiting for import, some without items yet
      "SELECT COUNT(*) FROM QKPEDCTEMP T WHERE T.NUMPED IS NULL AND T.OBSERVACAO_QK IS NULL",
      "SELECT COUNT(*) FROM QKPEDCTEMP T WHERE NOT EXISTS (SELECT 1 FROM QKPEDITEMP I WHERE "
      "I.NUMPEDWEB = T.NUMPEDWEB)",
      // import refused, with its reason and codes
      "SELECT COUNT(*) FROM QKPEDCTEMP WHERE NUMPED IS NULL AND OBSERVACAO_QK IS NOT NULL AND "
      "CODRETORNO IS NOT NULL",
      // in the ERP, not invoiced
      "SELECT COUNT(*) FROM QKPEDC WHERE INTEGRADORA = 19 AND POSICAO NOT IN ('C', 'F')",
      // invoiced, dispatched (a load), delivered (a delivery date)
      "SELECT COUNT(*) FROM QKPEDC WHERE INTEGRADORA = 19 AND POSICAO = 'F' AND NUMCAR IS NULL",
      "SELECT COUNT(*) FROM QKPEDC WHERE INTEGRADORA = 19 AND NUMCAR IS NOT NULL AND DTENTREGA "
      "IS NULL",
      "SELECT COUNT(*) FROM QKPEDC WHERE INTEGRADORA = 19 AND DTENTREGA IS NOT NULL AND "
      "CODPOSTAGEM IS NOT NULL",
      // returned: the sale's invoice has a return of kind 'ED'
      "SELECT COUNT(*) FROM QKPEDC P JOIN QKNFSAID S ON S.NUMPED = P.NUMPED JOIN QKESTCOM E ON "
      "E.NUMTRANSVENDA = S.NUMTRANSVENDA JOIN QKNFENT N ON N.NUMTRANSENT = E.NUMTRANSENT JOIN "
      "QKTABDEV D ON D.CODDEVOL = N.CODDEVOL WHERE D.TIPO = 'ED' AND P.INTEGRADORA = 19",
      // cancelled before invoicing: the order rows are gone, the cancellation rows remain
      "SELECT COUNT(*) FROM QKNFCAN C JOIN QKPEDCTEMP T ON T.NUMPED = C.NUMPED WHERE "
      "C.CODROTINA = 3817 AND NOT EXISTS (SELECT 1 FROM QKPEDC P WHERE P.NUMPED = C.NUMPED)",
      // cancelled after invoicing
      "SELECT COUNT(*) FROM QKPEDC P JOIN QKNFCAN C ON C.NUMPED = P.NUMPED AND C.CODFILIAL = "
      "P.CODFILIAL WHERE P.POSICAO = 'C'",
      // other channels
      "SELECT COUNT(*) FROM QKPEDC WHERE INTEGRADORA IS NULL",
  };
  // Each stage query must find at least one row.
  for (const char* sql : stages) EXPECT_GT(Count(sql), 0) << sql;
  // Splits each semicolon-separated CODRETORNO list with a recursive CTE: it appends ';', and each
  // step takes the text before the first ';' as CODE and keeps the rest. For example, "a;b"
  // becomes "a;b;", which yields CODE a, then b, then stops on the empty rest. Any code missing
  // from QKRETORNOIMPORTARVENDAS is counted.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT CODRETORNO FROM QKPEDCTEMP UNION ALL SELECT "
                  "CODRETORNO FROM QKPEDITEMP) T WHERE CODRETORNO IS NOT NULL AND EXISTS "
                  "(SELECT 1 FROM (WITH RECURSIVE P(REST, CODE) AS (SELECT T.CODRETORNO || ';', "
                  "NULL UNION ALL SELECT substr(REST, instr(REST, ';') + 1), substr(REST, 1, "
                  "instr(REST, ';') - 1) FROM P WHERE REST <> '') SELECT CODE FROM P WHERE CODE "
                  "IS NOT NULL) WHERE CODE NOT IN (SELECT CODRETORNO FROM "
                  "QKRETORNOIMPORTARVENDAS))"),
            0)
      << "every return code has its description";
}

// Every text of every table, invoice documents included, is UTF-8: a text cut
// inside a character would make every answer that carries it unreadable.
TEST_F(DemoDataTest, EveryTextIsValidUtf8) {
  // Tables are listed from sqlite_master, so tables added later are checked without changing this
  // test.
  std::vector<std::string> tables;
  for (Statement t(db_->get(), "SELECT name FROM sqlite_master WHERE type = 'table'"); t.Step();)
    tables.push_back(t.ColumnText(0));
  int64_t texts = 0;
  for (const std::string& table : tables) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_->get(), ("SELECT * FROM \"" + table + "\"").c_str(), -1, &st,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // Only values of the TEXT storage class are checked; integers, reals, blobs and NULLs are
        // skipped.
        if (sqlite3_column_type(st, c) != SQLITE_TEXT) continue;
        ++texts;
        // The text is read first and its byte length second, and the string is built from that
        // length rather than from a terminating zero.
        const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                               static_cast<size_t>(sqlite3_column_bytes(st, c)));
        EXPECT_TRUE(is_valid_utf8(text))
            << table << "." << sqlite3_column_name(st, c) << ": " << text;
      }
    }
    sqlite3_finalize(st);
  }
  // Guards against passing with nothing checked: more than 10000 text values must have been read.
  EXPECT_GT(texts, 10000);
}

TEST_F(DemoDataTest, TheUserLogsInWithItsPassword) {
  // The user name matches in any case, but the password must match exactly; a wrong-case password
  // raises EOraError.
  EXPECT_NO_THROW(Authenticate(db_->get(), "loja", "Senha#Demo1"));
  EXPECT_THROW(Authenticate(db_->get(), "LOJA", "senha#demo1"), db::EOraError);
}

// Larger demos draw long company names and accented ones; every text still
// fits its column counted in bytes (the columns' default), which a cut by
// characters did not: 2,000 customers once failed with ORA-12899 on CLIENTE.
TEST(CreateDemoErpTest, LargerDemosFitTheColumnsInBytes) {
  DemoOptions options;
  options.path = TempPath("larger.db");
  std::remove(options.path.c_str());
  options.products = 100;
  // Many customers with few products, to exercise the long and accented customer names.
  options.customers = 3000;
  options.password = "x";
  // nullptr converts to an empty std::function, which the header allows for progress.
  EXPECT_NO_THROW(CreateDemoErp(options, nullptr));
  std::remove(options.path.c_str());
}

TEST(CreateDemoErpTest, NeverOverwritesAndLeavesNothingBehindOnFailure) {
  const std::string path = TempPath("existing.db");
  std::remove(path.c_str());
  {
    // Writes the seven bytes "keep me", which the size check below compares against.
    FILE* file = std::fopen(path.c_str(), "w");
    std::fputs("keep me", file);
    std::fclose(file);
  }
  DemoOptions options;
  options.path = path;
  options.password = "x";
  EXPECT_THROW(CreateDemoErp(options, nullptr), Exception);
  ASSERT_TRUE(Exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 7u) << "the existing file is untouched";
  std::remove(path.c_str());

  options.path = TempPath("bad_user.db");
  // Starts with a digit, so it is not an identifier as AddUser requires.
  options.user = "9LIVES";
  EXPECT_THROW(CreateDemoErp(options, nullptr), Exception);
  EXPECT_FALSE(Exists(options.path)) << "a failed run removes its file";

  options.user = "ECOMMERCE";
  // Rejected because AddUser requires a non-empty password.
  options.password = "";
  EXPECT_THROW(CreateDemoErp(options, nullptr), Exception);
  EXPECT_FALSE(Exists(options.path));

  options.password = "x";
  // The parent folders do not exist; only the exception is checked here.
  options.path = ::testing::TempDir() + "no/such/folder/erp.db";
  EXPECT_THROW(CreateDemoErp(options, nullptr), Exception);
}

}  // namespace
}  // namespace qk::embedded_erp
