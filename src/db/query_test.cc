// The backend-independent part of a query: binds by name, Oracle's null
// defaults and conversions, the client-side key index.
#include "db/query.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "db/ora_error.h"
#include "status/exceptions.h"

namespace qk::db {
namespace {

// A backend that records what it was asked to run and answers a fixed result.
class RecordingQuery : public Query {
 public:
  std::string sql;
  std::map<std::string, Bind> sent;
  ResultSet answer;

 protected:
  void Run(const std::string& text, std::map<std::string, Bind>& binds, ResultSet* out,
           int64_t* affected) override {
    sql = text;
    sent = binds;
    if (out) *out = answer;
    *affected = 3;
  }
};

TEST(Query, LinesAndBindsByName) {
  RecordingQuery q;
  q.Add("SELECT 1");
  q.Add("FROM DUAL");
  q.SetInteger("codCli", 7);
  q.SetString("Nome", "");
  q.SetString(":uf", "SP");
  q.SetDate("DIA", DateTime{86400000LL * 10 + 5000});
  q.Execute();
  EXPECT_EQ(q.sql, "SELECT 1\nFROM DUAL");
  EXPECT_EQ(q.RowsAffected(), 3);
  ASSERT_EQ(q.sent.count("CODCLI"), 1u);
  EXPECT_EQ(std::get<int64_t>(q.sent["CODCLI"].value), 7);
  EXPECT_TRUE(is_null(q.sent["NOME"].value));  // empty text binds NULL
  EXPECT_EQ(std::get<std::string>(q.sent["UF"].value), "SP");
  EXPECT_EQ(std::get<DateTime>(q.sent["DIA"].value).ms, 86400000LL * 10);  // day only
  q.Clear();
  EXPECT_TRUE(q.Text().empty());
}

TEST(Query, NullDefaultsAndConversions) {
  RecordingQuery q;
  q.answer.columns = {"N", "T", "D", "F"};
  q.answer.rows = {{Value{}, Value{}, Value{}, Value{}},
                   {Value{int64_t{12}}, Value{std::string("2.5")},
                    Value{std::string("2024-03-05 13:14:15")}, Value{3.5}}};
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_TRUE(q.IsNull("n"));
  EXPECT_EQ(q.AsInteger("N"), 0);
  EXPECT_EQ(q.AsString("T"), "");
  EXPECT_TRUE(q.AsDateTime("D").is_zero());
  EXPECT_EQ(q.AsFloat("F"), 0.0);
  q.Next();
  EXPECT_EQ(q.AsString("N"), "12");
  EXPECT_EQ(q.AsFloat("T"), 2.5);
  EXPECT_EQ(q.AsInteger("F"), 4);
  EXPECT_EQ(q.AsString("F"), "3.5");
  EXPECT_EQ(format_sql_datetime(q.AsDateTime("D")), "2024-03-05 13:14:15");
  EXPECT_EQ(std::get<int64_t>(q.FirstFieldValue()), 12);
  q.Next();
  EXPECT_TRUE(q.Eof());
  try {
    q.AsString("NOPE");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
  }
}

// Rows are read by name in whatever order each row asks: the same order row
// after row, another order on some rows, names in lower case, a name read
// twice; and a query opened again on other columns reads those.
TEST(Query, FieldsByNameInAnyOrderRowAfterRow) {
  RecordingQuery q;
  q.answer.columns = {"A", "B", "C", "A"};  // the first of a name wins
  for (int64_t r = 0; r < 6; ++r) {
    q.answer.rows.push_back({Value{r}, Value{10 + r}, Value{20 + r}, Value{99}});
  }
  const std::vector<std::vector<std::string>> orders = {
      {"A", "B", "C"}, {"A", "B", "C"}, {"C", "a", "B", "b"},
      {"A", "B", "C"}, {"B"},           {"A", "B", "C", "A"}};
  for (int round = 0; round < 2; ++round) {
    q.Open();
    const int64_t shift = round == 0 ? 0 : 1;  // round 1: B and C swapped places
    for (size_t r = 0; r < orders.size(); ++r, q.Next()) {
      const auto row = static_cast<int64_t>(r);
      for (const std::string& name : orders[r]) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        int64_t expected = upper == 'A' ? row : upper == 'B' ? 10 + row : 20 + row;
        if (shift && upper != 'A') expected = upper == 'B' ? 20 + row : 10 + row;
        EXPECT_EQ(q.AsInteger(name), expected) << round << " " << r << " " << name;
      }
    }
    q.answer.columns = {"A", "C", "B", "A"};
  }
}

TEST(Value, TextThatIsNotANumberIsOra01722) {
  for (const char* text : {"abc", "1,5", "", "1e", "--1"}) {
    try {
      value_as_double(Value{std::string(text)});
      ADD_FAILURE() << text;
    } catch (const EOraError& e) {
      EXPECT_EQ(e.code(), 1722);
      EXPECT_STREQ(e.what(), "ORA-01722: invalid number");
    }
  }
  EXPECT_EQ(value_as_integer(Value{std::string(" -42 ")}), -42);
  EXPECT_EQ(value_as_double(Value{std::string(".5")}), 0.5);
  EXPECT_EQ(value_as_string(Value{10.0}), "10");
}

TEST(Query, FindKeyMakesTheFoundRowCurrent) {
  RecordingQuery q;
  q.answer.columns = {"CODCLI", "NOME"};
  for (int64_t c : {5, 3, 9, 3}) {
    q.answer.rows.push_back({Value{c}, Value{std::string("c") + std::to_string(c)}});
  }
  q.Open();
  q.IndexOn("codcli");
  EXPECT_TRUE(q.FindKey("9"));
  EXPECT_EQ(q.AsString("NOME"), "c9");
  EXPECT_TRUE(q.FindKey("3"));
  EXPECT_EQ(q.AsString("NOME"), "c3");
  EXPECT_FALSE(q.FindKey("4"));
  EXPECT_THROW(q.IndexOn("X"), Exception);
}

}  // namespace
}  // namespace qk::db
