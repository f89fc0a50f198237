// Each Oracle construct the translator covers, run on SQLite: a statement and
// the rows Oracle gives for it.
#include "db/sqlite/translator.h"

#include <gtest/gtest.h>

#include <functional>

#include "db/ora_error.h"
#include "db/sqlite/test_database.h"

namespace qk::db::sqlite {
namespace {

using testing::RowsOf;
using Rows = std::vector<std::string>;

// NF row 2 points at client 99, which does not exist, and row 3 has a NULL client, so outer joins
// and NULL ordering have unmatched rows to show. Client 20 has a NULL CGCENT. Product 2 has two
// 'E1' observations, so a scalar subquery on it returns more than one row. PRACA 3 writes its CEPs
// with '.' and '/' instead of '-'.
const char* const kSchema = R"(
CREATE TABLE P (CODPROD INTEGER PRIMARY KEY, DESCRICAO TEXT, CODMARCA INTEGER);
CREATE TABLE OBS (CODPROD INTEGER, TIPOOBS TEXT, TEXTO TEXT);
CREATE TABLE CLI (CODCLI INTEGER PRIMARY KEY, CLIENTE TEXT, CGCENT TEXT);
CREATE TABLE NF (ID INTEGER PRIMARY KEY, CODCLINF INTEGER, DTSAIDA TEXT);
CREATE TABLE PRACA (CODPRACA INTEGER PRIMARY KEY, PRACA TEXT, CEPINICIAL TEXT, CEPFINAL TEXT);
CREATE TABLE CAN (NUMPED INTEGER, DATA TEXT, MOTIVO TEXT);
INSERT INTO OBS VALUES (1, 'E1', 'first'), (2, 'E1', 'one'), (2, 'E1', 'two');
INSERT INTO CLI VALUES (30, 'Ana', '12.345.678/0001-90'), (10, 'Bruno', '123.456.789-09'),
                       (20, 'Célia', NULL);
INSERT INTO NF VALUES (1, 10, '2024-03-05 13:14:15'), (2, 99, '2024-03-06 08:00:00'),
                      (3, NULL, '2024-03-07 00:00:00');
INSERT INTO PRACA VALUES (1, 'São Paulo', '01000-000', '05999-999'),
                         (2, 'SAO PAULO', '08000-000', '08499-999'),
                         (3, 'Campinas', '13000.000', '13139/999');
)";

// 25 products inserted out of order, so that ordering shows.
std::string ProductRows() {
  // CODPROD is INTEGER PRIMARY KEY, so SQLite's scan order is CODPROD order whatever the insert
  // order. CODMARCA is i % 3, which makes product 1 the first row with CODMARCA 1. DESCRICAO is
  // 'p' plus the number, so TO_NUMBER on it fails.
  std::string sql;
  for (int i : {7, 3, 25, 1, 12, 18, 5, 9, 22, 14, 2, 11, 20, 16, 4, 24, 8, 13, 19, 6, 21, 10, 15,
                23, 17}) {
    sql += "INSERT INTO P VALUES (" + std::to_string(i) + ", 'p" + std::to_string(i) + "', " +
           std::to_string(i % 3) + ");";
  }
  return sql;
}

class TranslatorTest : public ::testing::Test {
 protected:
  // db_ is declared before session_, so it is built first and the session can connect to it; the
  // session is also destroyed first. Each test gets a new database seeded with kSchema followed by
  // the 25 product inserts.
  TranslatorTest() : db_(std::string(kSchema) + ProductRows()), session_(db_.Connect()) {}

  // Opens `sql` with the binds that `set` puts on the query.
  Rows Open(const std::string& sql, const std::function<void(Query&)>& set = nullptr) {
    // A new query is created per call, so binds and state never carry over between cases.
    auto q = session_->CreateQuery();
    q->Add(sql);
    // Binds must be set before Open, because Open runs the translated statement with them.
    if (set) set(*q);
    q->Open();
    // The expected rows are written as columns joined by '|' with '~' for NULL, the form RowsOf
    // renders.
    return RowsOf(*q);
  }

  // Returns the Oracle error code of the first EOraError raised while adding or opening `sql`, or
  // 0 if the statement runs. `message` is written only on failure, and other exception types
  // propagate.
  int ErrorCode(const std::string& sql, std::string* message = nullptr) {
    try {
      auto q = session_->CreateQuery();
      q->Add(sql);
      q->Open();
    } catch (const EOraError& e) {
      if (message) *message = e.what();
      return e.code();
    }
    return 0;
  }

  testing::TestDatabase db_;
  std::unique_ptr<Session> session_;
};

// Expected rows for the ascending paging query, where CODPROD and RNUM coincide. For example,
// Range(21, 23) gives "21|21", "22|22", "23|23".
Rows Range(int from, int to) {
  Rows r;
  for (int i = from; i <= to; ++i) r.push_back(std::to_string(i) + "|" + std::to_string(i));
  return r;
}

TEST_F(TranslatorTest, RownumPagingOverAnOrderedSubquery) {
  const std::string sql =
      "SELECT * FROM (SELECT TOPN.*, ROWNUM RNUM FROM\n"
      "( SELECT P.CODPROD\nFROM P\nWHERE 1=1\n"
      "ORDER BY P.CODPROD, ROWID) TOPN  WHERE ROWNUM <= :LINHA_FINAL )\n"
      "WHERE RNUM >= :LINHA_INICIAL";
  struct Case {
    int de, ate;
    Rows rows;
  };
  // With :LINHA_INICIAL 0, the RNUM >= 0 test keeps every row up to 10. The 21–30 window stops at
  // 25 because there are only 25 products. The 10–5 window is empty: ROWNUM <= 5 keeps rows 1–5
  // and none of them has RNUM >= 10.
  const Case cases[] = {
      {1, 10, Range(1, 10)}, {11, 20, Range(11, 20)}, {0, 10, Range(1, 10)},
      {21, 30, Range(21, 25)}, {26, 30, {}},         {10, 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open(sql, [&](Query& q) {
                q.SetInteger("LINHA_INICIAL", c.de);
                q.SetInteger("LINHA_FINAL", c.ate);
              }),
              c.rows)
        << c.de << "-" << c.ate;
  }
}

// Binds a Value by its variant alternative. Any alternative that is not an integer, double or
// string, such as a default Value(), is bound as NULL.
void SetValue(Query& q, const std::string& name, const Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return q.SetInteger(name, *i);
  if (const auto* d = std::get_if<double>(&v)) return q.SetDouble(name, *d);
  if (const auto* s = std::get_if<std::string>(&v)) return q.SetString(name, *s);
  q.SetNull(name);
}

// A window on the numbered rows is applied inside the numbered subquery
// (LIMIT/OFFSET there); every answer equals that of the same query with the
// window hidden from the translator (RNUM + 0), for bounds of every kind.
TEST_F(TranslatorTest, RownumWindowGivesTheRowsOfTheWholeNumbering) {
  // The rows are numbered in descending CODPROD order, with ROWID as the tie-breaker. The
  // correlated MAX subquery makes the numbered subquery more than a plain column list.
  const std::string sub =
      "(SELECT P.CODPROD, (SELECT MAX(OBS.TEXTO) FROM OBS WHERE OBS.CODPROD = P.CODPROD) TEXTO "
      "FROM P WHERE 1=1 ORDER BY P.CODPROD DESC, ROWID) TOPN";
  const std::string limited =
      "SELECT * FROM (SELECT TOPN.*, ROWNUM RNUM FROM " + sub + " WHERE ROWNUM <= :ATE) ";
  // This form has no ROWNUM condition inside, so the whole window is in the outer WHERE on X.RNUM.
  const std::string open = "SELECT * FROM (SELECT TOPN.*, ROWNUM AS RNUM FROM " + sub + ") X ";
  // The TOPN.CODPROD > 3 filter sits in the same block as the ROWNUM condition. This is the form
  // that is expected to translate without OFFSET.
  const std::string filtered = "SELECT * FROM (SELECT TOPN.*, ROWNUM RNUM FROM " + sub +
                               " WHERE TOPN.CODPROD > 3 AND ROWNUM <= :ATE) ";
  struct Form {
    std::string windowed, hidden;
    bool pushed = true;  // numbering over a filtered subquery keeps every row
  };
  // Each hidden query adds "+ 0" to RNUM, which leaves the translator no bound it recognises. Its
  // rows therefore come from the full numbering and serve as the reference answer.
  const Form forms[] = {
      {limited + "WHERE RNUM >= :DE", limited + "WHERE RNUM + 0 >= :DE"},
      {open + "WHERE X.RNUM BETWEEN :DE AND :ATE ORDER BY RNUM",
       open + "WHERE X.RNUM + 0 BETWEEN :DE AND :ATE ORDER BY RNUM"},
      {open + "WHERE RNUM > :DE AND CODPROD > 0 AND RNUM < :ATE",
       open + "WHERE RNUM + 0 > :DE AND CODPROD > 0 AND RNUM + 0 < :ATE"},
      {open + "WHERE RNUM = :DE", open + "WHERE RNUM + 0 = :DE"},
      {filtered + "WHERE RNUM >= :DE", filtered + "WHERE RNUM + 0 >= :DE", false},
  };
  // The 13 bounds cover NULL, values below 1, the edges around the 25-row count, fractional values
  // and a numeric string, giving 169 DE/ATE pairs per form.
  const std::vector<Value> bounds = {
      Value(),     int64_t{-1}, int64_t{0},   int64_t{1}, int64_t{2}, int64_t{10},     int64_t{24},
      int64_t{25}, int64_t{26}, int64_t{100}, 1.5,        10.5,       std::string("3")};
  for (const Form& f : forms) {
    // The pushed flag must match whether LIMIT/OFFSET appears in the translated text. The check is
    // on OFFSET alone.
    EXPECT_EQ(TranslateUncached(f.windowed).sql.find("OFFSET") != std::string::npos, f.pushed)
        << f.windowed;
    for (size_t de = 0; de < bounds.size(); ++de) {
      for (size_t ate = 0; ate < bounds.size(); ++ate) {
        const auto set = [&](Query& q) {
          SetValue(q, "DE", bounds[de]);
          SetValue(q, "ATE", bounds[ate]);
        };
        EXPECT_EQ(Open(f.windowed, set), Open(f.hidden, set))
            << f.windowed << " bounds #" << de << ", #" << ate;
      }
    }
  }
}

// CLI is scanned in CODCLI order 10, 20, 30, numbered 1, 2, 3, so BETWEEN 1 AND 2 keeps clients 10
// and 20. ROWNUM = 2 yields nothing, because the first row fails the test and so no row ever
// reaches number 2. ROWNUM <= 0 and ROWNUM <= NULL count 0 rows.
TEST_F(TranslatorTest, RownumConditionsAndNumbering) {
  struct Case {
    const char* sql;
    Rows rows;
  };
  const Case cases[] = {
      // Numbered in the order the rows come, then paged by the number.
      {" SELECT * FROM \n (SELECT C.CODCLI, ROWNUM AS ID \nFROM CLI C \nWHERE 1=1 \n"
       ") WHERE ID BETWEEN 1 AND 2 ORDER BY CODCLI",
       {"10|1", "20|2"}},
      {"SELECT P.CODPROD FROM P WHERE P.CODMARCA = 1 AND ROWNUM = 1", {"1"}},
      {"SELECT P.CODPROD FROM P WHERE ROWNUM = 2", {}},
      {"SELECT COUNT(*) FROM (SELECT P.CODPROD FROM P WHERE ROWNUM < 4)", {"3"}},
      {"SELECT COUNT(*) FROM (SELECT P.CODPROD FROM P WHERE ROWNUM <= 0)", {"0"}},
      {"SELECT COUNT(*) FROM (SELECT P.CODPROD FROM P WHERE ROWNUM <= NULL)", {"0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.sql), c.rows) << c.sql;
}

// NF 2 (client 99) and NF 3 (NULL client) have no match, so their client column is NULL. In the
// third case the joined row must also be 'Ana' (client 30). No invoice references client 30, so
// every CLIENTE is NULL while all three NF rows remain.
TEST_F(TranslatorTest, OuterJoinKeepsUnmatchedRows) {
  struct Case {
    const char* sql;
    Rows rows;
  };
  const Case cases[] = {
      {"SELECT NF.ID, CLINF.CLIENTE FROM NF, CLI CLINF WHERE 1=1 "
       "AND NF.CODCLINF = CLINF.CODCLI(+) ORDER BY NF.ID",
       {"1|Bruno", "2|~", "3|~"}},
      // A condition on the outer table without the mark filters after the join.
      {"SELECT NF.ID FROM NF, CLI WHERE NF.CODCLINF = CLI.CODCLI (+) AND CLI.CLIENTE IS NULL "
       "ORDER BY NF.ID",
       {"2", "3"}},
      // A marked condition on a constant belongs to the join.
      {"SELECT NF.ID, C.CLIENTE FROM NF, CLI C WHERE NF.CODCLINF = C.CODCLI(+) "
       "AND C.CLIENTE(+) = 'Ana' ORDER BY NF.ID",
       {"1|~", "2|~", "3|~"}},
      {"SELECT NF.ID, C.CLIENTE FROM CLI C, NF WHERE C.CODCLI(+) = NF.CODCLINF AND NF.ID = 1",
       {"1|Bruno"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.sql), c.rows) << c.sql;
}

// The CODCLINF values are 10, 99 and NULL for IDs 1, 2 and 3, so ascending order gives 1, 2, 3 and
// NULLS FIRST gives 3, 1, 2. In the union, the two NULLs lead the descending order.
// "123.456.789-09" sorts above "12.345.678/0001-90" because its third character '3' is greater
// than '.'.
TEST_F(TranslatorTest, NullsSortAsOracleSortsThem) {
  // Largest of all: last ascending, first descending, unless the statement
  // says otherwise; in every block of a compound query and in subqueries.
  const struct {
    const char* sql;
    Rows rows;
  } cases[] = {
      {"SELECT ID FROM NF ORDER BY CODCLINF", {"1", "2", "3"}},
      {"SELECT ID FROM NF ORDER BY CODCLINF ASC, ID", {"1", "2", "3"}},
      {"SELECT ID FROM NF ORDER BY CODCLINF DESC", {"3", "2", "1"}},
      {"SELECT ID FROM NF ORDER BY CODCLINF NULLS FIRST", {"3", "1", "2"}},
      {"SELECT ID FROM NF ORDER BY CODCLINF DESC NULLS LAST", {"2", "1", "3"}},
      {"SELECT ID FROM (SELECT ID, CODCLINF FROM NF ORDER BY CODCLINF) WHERE ROWNUM = 1", {"1"}},
      {"SELECT CGCENT FROM CLI UNION ALL SELECT NULL FROM DUAL ORDER BY 1 DESC",
       {"~", "~", "123.456.789-09", "12.345.678/0001-90"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Open(c.sql), c.rows) << c.sql;
}

TEST_F(TranslatorTest, OracleFunctions) {
  // Letters and punctuation become spaces or are dropped, the spaces are removed, and an empty
  // result is NULL, which NVL turns into '0'. So "01310-100" becomes the number 1310100, losing
  // the leading zero, and "-" gives 0.
  const std::string cep =
      "TO_NUMBER(NVL(REPLACE(TRIM(TRANSLATE(UPPER(TRIM(:V)), "
      "'ABCDEFGHIJKLMNOPQRSTUVWXYZ-./\\|_,:;~^´`', '                          ')),' ',''),'0'))";
  // Removing every character of "abc" leaves '', which is NULL and shows as '~'. The bind "" is
  // already NULL, so NVL supplies '0'.
  const std::string cgc = "REGEXP_REPLACE(NVL(:V,'0'),'[[:punct:][:space:][:alpha:]]','')";
  const std::string accents =
      "UPPER(TRANSLATE(:V,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç','AAAAAAAAEEEEIIOOOOOOUUUUCC'))";
  const std::string strip = "REPLACE(REPLACE(REPLACE(REPLACE(:V,'-'),'.'),'/'),' ')";
  struct Case {
    std::string expr;
    const char* bind;  // nullptr: no bind
    const char* result;
  };
  // An empty string counts as NULL throughout: TRANSLATE with '' and REPLACE down to nothing both
  // give NULL. 7 / 2 * 2 is 7 because division is not integer division (3.5 * 2). (10 - 4 - 1) *
  // (50 / 100) is 5 * 0.5 = 2.5. TRUNC(-2.5) truncates toward zero to -2. LIKE is case-sensitive,
  // so 'abc' does not match 'A%'. TRUNC(SYSDATE) has length 19, the "YYYY-MM-DD HH:MM:SS" text
  // that TRUNC(:V) shows.
  const Case cases[] = {
      {cep, "01310-100", "1310100"},
      {cep, "CEP 01.310/100", "1310100"},
      {cep, "-", "0"},
      {cep, "", "0"},
      {cgc, "12.345.678/0001-90", "12345678000190"},
      {cgc, "123.456.789-09 ção", "12345678909"},
      {cgc, "abc", "~"},
      {cgc, "", "0"},
      {strip, "12.345.678/0001-90 ", "12345678000190"},
      {strip, "01310-100", "01310100"},
      {strip, "-./", "~"},
      {accents, "São Paulo", "SAO PAULO"},
      {accents, "Ribeirão Preto", "RIBEIRAO PRETO"},
      {"UPPER(:V)", "ação é ü", "AÇÃO É Ü"},
      {"LOWER(:V)", "ÇÃO", "ção"},
      // Case and letter classes of the whole of Unicode, not of one code page;
      // a character whose upper case is two (ß) stays as it is.
      {"UPPER(:V)", "ñandú ÿ ωμέγα straße 𝒜x", "ÑANDÚ Ÿ ΩΜΈΓΑ STRAßE 𝒜X"},
      {"LOWER(:V)", "ÑANDÚ Ÿ ΩΜΈΓΑ", "ñandú ÿ ωμέγα"},
      {"REGEXP_REPLACE(:V, '[[:alpha:]]', '')", "ÀéÎõÜçñω 1", " 1"},
      {"REGEXP_REPLACE(:V, '[[:upper:]]', '_')", "Ação É", "_ção _"},
      {"TRANSLATE(:V, 'abc', 'x')", "aabbcc d", "xx d"},
      {"TRANSLATE(:V, 'abc', '')", "abc", "~"},
      {"REPLACE(:V, 'a', 'bb')", "banana", "bbbnbbnbb"},
      {"REPLACE(:V, 'abc')", "abc", "~"},
      {"NVL(:V, 'x')", "", "x"},
      {"NVL('', 'empty')", nullptr, "empty"},
      {"DECODE(NULL, NULL, 'n', 'x')", nullptr, "n"},
      {"DECODE(3, 3, 'a', 4, 'b', 'c')", nullptr, "a"},
      {"DECODE(4, 3, 'a', 4, 'b', 'c')", nullptr, "b"},
      {"DECODE(5, 3, 'a', 4, 'b')", nullptr, "~"},
      {"TO_NUMBER(:V)", "12.5", "12.5"},
      {"TO_NUMBER(:V)", " 7 ", "7"},
      {"TO_NUMBER(:V)", "", "~"},
      {"TRUNC(:V)", "2024-03-05 13:14:15", "2024-03-05 00:00:00"},
      {"TRUNC(7.9)", nullptr, "7"},
      {"TRUNC(-2.5)", nullptr, "-2"},
      {"TRIM(:V)", "   ", "~"},
      {"SUBSTR(:V, 2, 3)", "ação!", "ção"},
      {"LENGTH(:V)", "ação", "4"},
      {"CASE WHEN 'abc' LIKE 'A%' THEN 'S' ELSE 'N' END", nullptr, "N"},
      {"CASE WHEN 'Abc' LIKE 'A%' THEN 'S' ELSE 'N' END", nullptr, "S"},
      {"CASE WHEN '' IS NULL THEN 'S' ELSE 'N' END", nullptr, "S"},
      {"LENGTH(TRUNC(SYSDATE))", nullptr, "19"},
      {"(10 - 4 - 1) * (TO_NUMBER(NVL(:V, 0)) / 100)", "50", "2.5"},
      {"7 / 2 * 2", nullptr, "7"},
  };
  for (const Case& c : cases) {
    // Each expression runs as SELECT ... FROM DUAL. The bind is set only when the case gives one,
    // so a nullptr case has no :V at all.
    const Rows rows = Open("SELECT " + c.expr + " AS R FROM DUAL", [&](Query& q) {
      if (c.bind) q.SetString("V", c.bind);
    });
    EXPECT_EQ(rows, Rows{c.result}) << c.expr << " with '" << (c.bind ? c.bind : "") << "'";
  }
}

TEST_F(TranslatorTest, QueriesOracleAcceptsAsWritten) {
  struct Case {
    const char* sql;
    Rows rows;
  };
  // EXISTS takes a doubly parenthesised subquery. UNION removes the duplicate 1 while UNION ALL
  // keeps both rows. MINUS removes 2 from products 1, 2 and 3. 'a' = '' compares with NULL, so no
  // row is returned.
  const Case cases[] = {
      {"SELECT P.CODPROD, CASE WHEN EXISTS((SELECT 1 \nFROM OBS WHERE OBS.CODPROD = P.CODPROD"
       "\n)) THEN 'S' ELSE 'N' END IMPORTADO FROM P WHERE P.CODPROD IN (1, 3) ORDER BY 1",
       {"1|S", "3|N"}},
      {"SELECT 1 AS A FROM DUAL UNION SELECT 1 FROM DUAL", {"1"}},
      {"SELECT 1 AS A FROM DUAL UNION ALL SELECT 1 FROM DUAL", {"1", "1"}},
      {"SELECT P.CODPROD FROM P WHERE P.CODPROD < 4 MINUS SELECT 2 FROM DUAL", {"1", "3"}},
      // A scalar subquery with one row or none.
      {"SELECT P.CODPROD, (SELECT OBS.TEXTO FROM OBS WHERE OBS.CODPROD = P.CODPROD "
       "AND OBS.TIPOOBS = 'E1') AS OBSERVACAO FROM P WHERE P.CODPROD IN (1, 3) ORDER BY 1",
       {"1|first", "3|~"}},
      {"SELECT NVL((SELECT MIN(C.CODCLI) FROM CLI C), 0) FROM DUAL", {"10"}},
      {"SELECT COUNT(*) TOTAL FROM P WHERE 1=1", {"25"}},
      {"SELECT 'x' FROM DUAL WHERE 'a' = ''", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.sql), c.rows) << c.sql;
}

TEST_F(TranslatorTest, LocalityLookupByNameAndCep) {
  const std::string by_name =
      "SELECT NVL(CODPRACA,0) AS CODPRACA \n  FROM PRACA \n WHERE 1=1 \n"
      "   AND UPPER(TRANSLATE(PRACA.PRACA,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç','AAAAAAAAEEEEIIOOOOOOUUUUCC'))"
      " = \n       UPPER(TRANSLATE(:MUNICENT    ,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
      "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) \n   AND ROWNUM = 1";
  // 'são paulo' is stripped of accents and upper-cased to SAO PAULO, which matches PRACA 1 and
  // PRACA 2; ROWNUM = 1 keeps only the first, PRACA 1.
  EXPECT_EQ(Open(by_name, [](Query& q) { q.SetString("MUNICENT", "são paulo"); }), Rows{"1"});
  const std::string by_cep =
      "SELECT * FROM (\nSELECT P.CODPRACA\n"
      "     ,TO_NUMBER(NVL(REPLACE(TRIM(TRANSLATE(UPPER(TRIM(P.CEPINICIAL)), "
      "'ABCDEFGHIJKLMNOPQRSTUVWXYZ-./\\|_,:;~^´`', '                          ')),' ',''),'0')) "
      "AS CEPINICIALATUAL\n"
      "     ,TO_NUMBER(NVL(REPLACE(TRIM(TRANSLATE(UPPER(TRIM(P.CEPFINAL))  , "
      "'ABCDEFGHIJKLMNOPQRSTUVWXYZ-./\\|_,:;~^´`', '                          ')),' ',''),'0')) "
      "AS CEPFINALATUAL\n  FROM PRACA P\n WHERE P.CEPINICIAL IS NOT NULL\n"
      "   AND P.CEPFINAL IS NOT NULL\n) T WHERE :CEPCLIWEB BETWEEN CEPINICIALATUAL AND CEPFINALATUAL";
  // PRACA 3's '13000.000' and '13139/999' normalise to 13000000 and 13139999, which contain
  // 13100000. 7000000 lies between PRACA 1 (1000000–5999999) and PRACA 2 (8000000–8499999), so no
  // row matches.
  EXPECT_EQ(Open(by_cep, [](Query& q) { q.SetInteger("CEPCLIWEB", 13100000); }),
            Rows{"3|13000000|13139999"});
  EXPECT_EQ(Open(by_cep, [](Query& q) { q.SetInteger("CEPCLIWEB", 7000000); }), Rows{});
}

TEST_F(TranslatorTest, FailuresOracleRaises) {
  struct Case {
    const char* sql;
    int code;
    const char* names;  // text the message must hold
  };
  // Product 2's two observations raise 1427. The trailing ';', the unterminated quote and the
  // missing parenthesis each raise the parse error Oracle gives for them.
  const Case cases[] = {
      {"SELECT TO_NUMBER('12a') FROM DUAL", 1722, "invalid number"},
      {"SELECT P.CODPROD FROM P WHERE TO_NUMBER(P.DESCRICAO) = 1", 1722, "invalid number"},
      {"SELECT (SELECT OBS.TEXTO FROM OBS WHERE OBS.CODPROD = P.CODPROD) FROM P "
       "WHERE P.CODPROD = 2",
       1427, "single-row subquery returns more than one row"},
      {"SELECT X FROM NOPE", 942, "NOPE"},
      {"SELECT P.NOPE FROM P", 904, "NOPE"},
      {"SELECT 1 FROM DUAL;", 911, "invalid character"},
      {"SELECT 'abc", 1756, "quoted string"},
      {"SELECT (1 FROM DUAL", 907, "right parenthesis"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(ErrorCode(c.sql, &message), c.code) << c.sql;
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
  }
}

// The statements are only translated and never run, so tables T and U need not exist. A case fails
// if translation returns instead of throwing an EOraError whose message names the construct.
TEST(Translator, UnknownConstructsAreNamed) {
  struct Case {
    const char* sql;
    const char* names;
  };
  const Case cases[] = {
      {"SELECT FOO(1) FROM DUAL", "function FOO"},
      {"SELECT A FROM T WHERE ROWNUM > 1", "ROWNUM condition"},
      {"SELECT A FROM T WHERE ROWNUM <= 5 ORDER BY A", "ROWNUM condition in a query block with"},
      {"SELECT A || B FROM T", "||"},
      {"SELECT A FROM T, U WHERE T.X = U.X(+) OR T.Y = 1", "OR"},
      {"SELECT A FROM T WHERE T.X = X(+)", "unqualified"},
      {"SELECT A FROM T CONNECT BY PRIOR A = B", "CONNECT"},
      {"MERGE INTO T USING U ON (1=1)", "MERGE"},
      {"begin x := 1; end;", "PL/SQL statement"},
      {"begin p(:A + 1); end;", "argument 1 of P"},
      {"WITH X AS (SELECT 1 FROM DUAL) SELECT * FROM X", "WITH"},
  };
  for (const Case& c : cases) {
    try {
      TranslateUncached(c.sql);
      ADD_FAILURE() << "translated: " << c.sql;
    } catch (const EOraError& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
}

TEST(Translator, RewritesOracleOnlySyntax) {
  struct Case {
    const char* oracle;
    const char* sqlite;
  };
  // Column qualifiers are dropped in INSERT column lists and UPDATE SET targets. ": X" becomes
  // ":X" and binds are upper-cased. SYSDATE and TRUNC map to QK_ functions. The package dot
  // becomes "__" and FROM DUAL disappears. DELETE gains FROM and '' becomes NULL. Tokens are
  // rejoined with single spaces, as in "'X' , '99'".
  const Case cases[] = {
      {"INSERT INTO T ( T.A, T.B ) ( SELECT U.A, :B FROM U WHERE U.X = : X )",
       "INSERT INTO T(A , B) SELECT U.A , :B FROM U WHERE U.X = :X"},
      {"UPDATE T SET \n T.A = NULL, T.B = TRUNC(SYSDATE) WHERE T.C = :c",
       "UPDATE T SET A = NULL , B = QK_TRUNC(QK_SYSDATE()) WHERE T.C = :C"},
      {"SELECT PARAMFILIAL.OBTERCOMONUMBER('X', '99')\n  FROM DUAL",
       "SELECT PARAMFILIAL__OBTERCOMONUMBER('X' , '99')"},
      {"DELETE T WHERE T.A = ''", "DELETE FROM T WHERE T.A = NULL"},
  };
  for (const Case& c : cases) {
    const Translation t = TranslateUncached(c.oracle);
    EXPECT_EQ(t.kind, Translation::Kind::Sql);
    EXPECT_EQ(t.sql, c.sqlite);
  }
}

TEST(Translator, BlocksAndSessionSettings) {
  // The "--" comment inside the block is skipped. The call becomes one step with the upper-cased
  // qualified name and five arguments: two binds, then the literals 'x', -2 and NULL.
  const Translation call = TranslateUncached(
      "begin \n-- Call the procedure \n  importarvendas.importar_pedido_web(:NUMPEDWEB, "
      ":INTEGRADORA , 'x', -2, NULL ); \nend; ");
  ASSERT_EQ(call.kind, Translation::Kind::Block);
  ASSERT_EQ(call.steps.size(), 1u);
  EXPECT_EQ(call.steps[0].procedure, "IMPORTARVENDAS.IMPORTAR_PEDIDO_WEB");
  ASSERT_EQ(call.steps[0].arguments.size(), 5u);
  EXPECT_EQ(call.steps[0].arguments[1].bind, "INTEGRADORA");
  EXPECT_EQ(std::get<std::string>(call.steps[0].arguments[2].literal), "x");
  EXPECT_EQ(std::get<int64_t>(call.steps[0].arguments[3].literal), -2);
  EXPECT_TRUE(is_null(call.steps[0].arguments[4].literal));

  // Session settings and the set_module call are accepted as no-ops rather than rejected.
  for (const char* noop : {"ALTER SESSION SET NLS_DATE_FORMAT='DD/MM/YYYY'  ",
                           "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'  ",
                           "begin dbms_application_info.set_module('[qk - 1.0]', '0'); end;"}) {
    EXPECT_EQ(TranslateUncached(noop).kind, Translation::Kind::NoOp) << noop;
  }
  // Identical statement text returns the same cached Translation object, not just an equal one.
  EXPECT_EQ(Translate("SELECT 1 FROM DUAL").get(), Translate("SELECT 1 FROM DUAL").get());
}

}  // namespace
}  // namespace qk::db::sqlite
