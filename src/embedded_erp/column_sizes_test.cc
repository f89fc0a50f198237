/*
 * Runs SQL against fresh schema databases to check that the size triggers reject text that is too
 * long and numbers with too many integer digits with the Oracle error texts, and that they round
 * numbers to their column's scale. The first test builds one schema per length semantics and runs
 * only the cases tagged with it; the second writes through INSERT, UPDATE and INSERT … SELECT and
 * then reads back what was stored.
 */
#include "embedded_erp/column_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "embedded_erp/test_db.h"

namespace qk::embedded_erp {
namespace {

// The error text of `sql` on a fresh schema, "" when it succeeds.
std::string ErrorOf(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // A failure that leaves no message still yields a non-empty text, so it cannot pass as success.
  const std::string text = rc == SQLITE_OK ? "" : (err ? err : "?");
  // sqlite3_free accepts null, so the success path needs no branch.
  sqlite3_free(err);
  return text;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

using testing::One;

TEST(ColumnSizes, TextAndNumbersAreHeldToTheDeclaredSize) {
  const std::string k1438 =
      "ORA-01438: value larger than specified precision allowed for this column";
  // A two-byte UTF-8 character repeated: under BYTE, c30 is exactly 60 bytes and fits CLIENTE, one
  // more "x" gives 61; under CHAR, c60 is exactly 60 characters and fits.
  const std::string c30 = Repeat("\xC3\x87", 30);  // 30 characters, 60 bytes
  const std::string c60 = Repeat("\xC3\x87", 60);  // 60 characters, 120 bytes
  // CODCLIWEB allows 12 integer digits: 999999999999 passes, 1000000000000 fails, and
  // 999999999999.5 fails because it is rounded to scale 0 first. VLFRETE likewise takes
  // 123456789012.123456 but not 1234567890123.
  const struct {
    const char* semantics;
    std::string sql;
    std::string error;
  } cases[] = {
      {"BYTE", "INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (1, '" + c30 + "')", ""},
      {"BYTE", "INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (2, '" + c30 + "x')",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CLIENTE\" (actual: 61, "
       "maximum: 60)"},
      {"BYTE", "INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (2, '" + c60 + "')",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CLIENTE\" (actual: 120, "
       "maximum: 60)"},
      {"CHAR", "INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (1, '" + c60 + "')", ""},
      {"CHAR", "INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (2, '" + c60 + "x')",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CLIENTE\" (actual: 61, "
       "maximum: 60)"},
      {"BYTE", "UPDATE QKCLIENT SET CGCENT = '1234567890123456789' WHERE CODCLI = 1",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CGCENT\" (actual: 19, "
       "maximum: 18)"},
      {"BYTE", "UPDATE QKCLIENT SET CGCENT = NULL, CODCLIWEB = 999999999999 WHERE CODCLI = 1", ""},
      {"BYTE", "UPDATE QKCLIENT SET CODCLIWEB = 1000000000000 WHERE CODCLI = 1", k1438},
      {"BYTE", "UPDATE QKCLIENT SET CODCLIWEB = 999999999999.5 WHERE CODCLI = 1", k1438},
      {"BYTE", "UPDATE QKCLIENT SET CODCLIWEB = -1e300 WHERE CODCLI = 1", k1438},
      {"BYTE", "INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA) VALUES (999999999999999, 19)", ""},
      {"BYTE", "INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA) VALUES (1000000000000000, 19)",
       k1438},
      {"BYTE", "INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA) VALUES (123456789012345678, 19)",
       k1438},
      {"BYTE", "UPDATE QKPEDCTEMP SET VLFRETE = 123456789012.123456", ""},
      {"BYTE", "UPDATE QKPEDCTEMP SET VLFRETE = 1234567890123", k1438},
  };
  for (const char* semantics : {"BYTE", "CHAR"}) {
    testing::SchemaDb db({semantics, ""});
    // Each case runs only in the loop pass whose semantics it names, on that pass's own schema.
    for (const auto& c : cases) {
      if (c.semantics != std::string(semantics)) continue;
      EXPECT_EQ(ErrorOf(db.get(), c.sql), c.error) << semantics << " " << c.sql;
    }
    // Every case for CODCLI 2 is refused, and a failing BEFORE trigger aborts the whole statement,
    // so no row 2 may remain.
    EXPECT_EQ(One(db.get(), "SELECT COUNT(*) FROM QKCLIENT WHERE CODCLI = 2"), "0");
  }
}

// A number is stored rounded to its column's scale, halves away from zero,
// whoever writes it: INSERT, UPDATE, INSERT … SELECT.
TEST(ColumnSizes, NumbersAreRoundedToTheColumnsScale) {
  testing::SchemaDb db;
  for (const char* sql : {
           "INSERT INTO QKCLIENT (CODCLI, CODCLIWEB) VALUES (1, 1234.5), (2, -2.5), (3, '7.5')",
           "INSERT INTO QKPRODUT (CODPROD, QTUNITCX, PESOBRUTO) VALUES (1, 1.005, 2.0000005)",
           "INSERT INTO QKPRODUT (CODPROD, QTUNITCX) SELECT 2, QTUNITCX / 3 FROM QKPRODUT",
           "UPDATE QKCLIENT SET CODCLIWEB = CODCLIWEB + 0.5 WHERE CODCLI = 2",
       })
    ASSERT_EQ(ErrorOf(db.get(), sql), "") << sql;
  // 1234.5 becomes 1235 as an integer; '7.5' as text is still treated as a number and becomes 8;
  // 1.005 at scale 2 becomes 1.01 and 2.0000005 at scale 6 becomes 2.000001; 1.01 / 3 is about
  // 0.3367 and becomes 0.34.
  const struct {
    const char* sql;
    const char* stored;
  } cases[] = {
      {"SELECT CODCLIWEB FROM QKCLIENT WHERE CODCLI = 1", "1235"},
      {"SELECT CODCLIWEB FROM QKCLIENT WHERE CODCLI = 2", "-3"},  // -2.5, then -3 + 0.5
      {"SELECT CODCLIWEB FROM QKCLIENT WHERE CODCLI = 3", "8"},
      {"SELECT typeof(CODCLIWEB) FROM QKCLIENT WHERE CODCLI = 1", "integer"},
      {"SELECT QTUNITCX FROM QKPRODUT WHERE CODPROD = 1", "1.01"},
      {"SELECT PESOBRUTO FROM QKPRODUT WHERE CODPROD = 1", "2.000001"},
      {"SELECT QTUNITCX FROM QKPRODUT WHERE CODPROD = 2", "0.34"},
  };
  for (const auto& c : cases) EXPECT_EQ(One(db.get(), c.sql), c.stored) << c.sql;
}

}  // namespace
}  // namespace qk::embedded_erp
