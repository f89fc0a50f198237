/*
 * Tests the two parameter functions on a schema database seeded with QKPARAMFILIAL rows, and tests
 * ParseOracleNumber on its own. Each SQL call goes through Call, which renders the result together
 * with its storage class. That way an INTEGER and a REAL of the same value differ in the
 * expectations.
 */
#include "embedded_erp/param_functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "embedded_erp/sqlite_util.h"
#include "embedded_erp/test_db.h"

namespace qk::embedded_erp {
namespace {

class ParamFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallParamFunctions(db_.get());
    // The rows cover each lookup path: a branch with its own value, a null value and an empty
    // value at a branch, a value held only in '99', and one held only in branch 1.
    Exec(db_.get(),
         "INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES"
         " ('99', 'USUARIOECOMMERCE', '90'),"
         " ('99', 'PERC', '100'),"
         " ('2', 'PERC', '75.5'),"
         " ('3', 'PERC', NULL),"
         " ('4', 'PERC', ''),"
         " ('99', 'REGIAO', ' -12 '),"
         " ('99', 'TEXTO', 'CARD'),"
         " ('1', 'SOFILIAL', '7'),"
         " ('99', 'VAZIO', '')");
  }

  // The call's result as text ("NULL" for NULL) or the error message.
  std::string Call(const char* function, const char* name, const char* branch) {
    const std::string sql = std::string("SELECT ") + function + "(?1, ?2)";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &stmt, nullptr);
    // An argument given as nullptr is left unbound, which SQLite reads as NULL.
    if (name) sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    if (branch) sqlite3_bind_text(stmt, 2, branch, -1, SQLITE_STATIC);
    std::string result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
          result = "NULL";
          break;
        case SQLITE_INTEGER:
          result = "int " + std::to_string(sqlite3_column_int64(stmt, 0));
          break;
        case SQLITE_FLOAT:
          // std::to_string prints six decimals, which is why the expectation reads "real
          // 75.500000".
          result = "real " + std::to_string(sqlite3_column_double(stmt, 0));
          break;
        default:
          result =
              "text " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      }
    } else {
      // When the step fails, the function's error message is left on the connection; the ORA-01722
      // test reads it from there.
      result = sqlite3_errmsg(db_.get());
    }
    sqlite3_finalize(stmt);
    return result;
  }

  testing::SchemaDb db_;
};

// Each case asks both functions. The text form keeps VALOR exactly, as " -12 " shows, while the
// number form drops the blanks.
TEST_F(ParamFunctionsTest, ReadsTheBranchAndFallsBackToAllBranches) {
  struct Case {
    const char* name;
    const char* branch;
    const char* number;
    const char* text;
  } const cases[] = {
      {"USUARIOECOMMERCE", "99", "int 90", "text 90"},
      {"USUARIOECOMMERCE", "1", "int 90", "text 90"},  // only in '99'
      {"PERC", "2", "real 75.500000", "text 75.5"},    // the branch's own value
      {"PERC", "1", "int 100", "text 100"},            // no row for branch 1
      {"PERC", "3", "int 100", "text 100"},            // null at the branch
      {"PERC", "4", "int 100", "text 100"},            // empty text is null
      {"PERC", "", "int 100", "text 100"},             // empty branch means '99'
      {"PERC", nullptr, "int 100", "text 100"},        // so does a null branch
      {"REGIAO", "99", "int -12", "text  -12 "},       // TO_NUMBER allows blanks
      {"SOFILIAL", "1", "int 7", "text 7"},
      {"SOFILIAL", "99", "NULL", "NULL"},  // '99' does not see branches
      {"NAOEXISTE", "99", "NULL", "NULL"},
      {"VAZIO", "99", "NULL", "NULL"},
      {nullptr, "99", "NULL", "NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " @ " +
                 (c.branch ? c.branch : "(null)"));
    EXPECT_EQ(Call("PARAMFILIAL__OBTERCOMONUMBER", c.name, c.branch), c.number);
    EXPECT_EQ(Call("PARAMFILIAL__OBTERCOMOVARCHAR2", c.name, c.branch), c.text);
  }
}

TEST_F(ParamFunctionsTest, NonNumericValueFailsLikeToNumber) {
  // 'CARD' is found in '99', so the lookup succeeds and only the number conversion fails.
  EXPECT_EQ(Call("PARAMFILIAL__OBTERCOMONUMBER", "TEXTO", "99"), "ORA-01722: invalid number");
}

// Empty and blank texts, a comma separator, hexadecimal, "inf" and "nan" are all refused, since
// the grammar admits only digits, one '.', and a decimal exponent.
TEST(ParseOracleNumberTest, AcceptsWhatToNumberAccepts) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},   {"-3.25", -3.25}, {"+4", 4},        {" 5 ", 5},  {"1.", 1},
      {".5", 0.5},  {"1e3", 1000},    {"2.5E-1", 0.25}, {"", {}},    {" ", {}},
      {"abc", {}},  {"1,5", {}},      {"1.2.3", {}},    {"1e", {}},  {"--1", {}},
      {"0x10", {}}, {"inf", {}},      {"nan", {}},      {"12a", {}}, {".", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseOracleNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace qk::embedded_erp
