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
  const std::string text = rc == SQLITE_OK ? "" : (err ? err : "?");
  sqlite3_free(err);
  return text;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ColumnSizes, TextAndNumbersAreHeldToTheDeclaredSize) {
  const std::string k1438 =
      "ORA-01438: value larger than specified precision allowed for this column";
  const std::string a60 = Repeat("\xC3\x87", 60);  // 60 characters, 120 bytes
  const struct {
    std::string sql;
    std::string error;
  } cases[] = {
      {"INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (1, '" + a60 + "')", ""},
      {"INSERT INTO QKCLIENT (CODCLI, CLIENTE) VALUES (2, '" + a60 + "x')",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CLIENTE\" (actual: 61, "
       "maximum: 60)"},
      {"UPDATE QKCLIENT SET CGCENT = '1234567890123456789' WHERE CODCLI = 1",
       "ORA-12899: value too large for column \"ERP\".\"QKCLIENT\".\"CGCENT\" (actual: 19, "
       "maximum: 18)"},
      {"UPDATE QKCLIENT SET CGCENT = NULL, CODCLIWEB = 999999999999 WHERE CODCLI = 1", ""},
      {"UPDATE QKCLIENT SET CODCLIWEB = 1000000000000 WHERE CODCLI = 1", k1438},
      {"UPDATE QKCLIENT SET CODCLIWEB = -1e300 WHERE CODCLI = 1", k1438},
      {"INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA) VALUES (999999999999999, 19)", ""},
      {"INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA) VALUES (1000000000000000, 19)", k1438},
      {"INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA) VALUES (123456789012345678, 19)", k1438},
      {"UPDATE QKPEDCTEMP SET VLFRETE = 123456789012.123456", ""},
      {"UPDATE QKPEDCTEMP SET VLFRETE = 1234567890123", k1438},
  };
  testing::SchemaDb db;
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(db.get(), c.sql), c.error) << c.sql;
  EXPECT_EQ(ErrorOf(db.get(), "SELECT 1 FROM QKCLIENT WHERE CODCLI = 2"), "");
}

}  // namespace
}  // namespace qk::embedded_erp
