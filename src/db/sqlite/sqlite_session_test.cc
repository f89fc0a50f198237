// The SQLite backend behind the Session and Query interface: connecting,
// binds, transactions, PL/SQL blocks calling the ERP's procedures, errors.
#include "db/sqlite/sqlite_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/ora_error.h"
#include "db/sqlite/server_extensions.h"
#include "db/sqlite/test_database.h"
#include "status/exceptions.h"

namespace qk::db::sqlite {
namespace {

using testing::RowsOf;
using Rows = std::vector<std::string>;

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw EOraError(20002, msg);
  }
}

class SqliteSessionTest : public ::testing::Test {
 protected:
  SqliteSessionTest()
      : saved_(GetServerExtensions()),
        db_("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT, C TEXT);"
            "CREATE TABLE LOG (MSG TEXT);") {
    ServerExtensions ext;
    ext.authenticate = [this](sqlite3*, const std::string& user, const std::string& password) {
      logins_.push_back(user + "/" + password);
      if (password != "secret") throw EOraError(1017, "invalid username/password; logon denied");
    };
    ext.install_functions = [](sqlite3* db) {
      sqlite3_create_function_v2(
          db, "TESTPKG__TWICE", 1, SQLITE_UTF8, nullptr,
          [](sqlite3_context* ctx, int, sqlite3_value** argv) {
            sqlite3_result_int64(ctx, 2 * sqlite3_value_int64(argv[0]));
          },
          nullptr, nullptr, nullptr);
    };
    // ADD_ONE(n IN, text IN OUT, result OUT): logs, appends "!" and answers n + 1.
    ext.procedures["TESTPKG.ADD_ONE"] = [](sqlite3* db, std::vector<Value>& args) {
      Exec(db, "INSERT INTO LOG VALUES ('add_one')");
      args.at(1) = value_as_string(args.at(1)) + "!";
      args.at(2) = value_as_integer(args.at(0)) + 1;
    };
    // Reads before it writes, as the ERP's import procedure does.
    ext.procedures["TESTPKG.READ_THEN_LOG"] = [](sqlite3* db, std::vector<Value>&) {
      Exec(db, "SELECT COUNT(*) FROM T");
      Exec(db, "INSERT INTO LOG VALUES ('after read')");
    };
    ext.procedures["P_FAIL"] = [](sqlite3* db, std::vector<Value>&) {
      Exec(db, "INSERT INTO LOG VALUES ('fail')");
      throw EOraError(20001, "cannot import");
    };
    SetServerExtensions(std::move(ext));
    session_ = db_.Connect();
  }
  ~SqliteSessionTest() override {
    session_.reset();
    SetServerExtensions(saved_);
  }

  Rows Select(Session& s, const std::string& sql) {
    auto q = s.CreateQuery();
    q->Add(sql);
    q->Open();
    return RowsOf(*q);
  }

  void Run(Session& s, const std::string& sql) {
    auto q = s.CreateQuery();
    q->Add(sql);
    q->Execute();
  }

  ServerExtensions saved_;
  testing::TestDatabase db_;
  std::vector<std::string> logins_;
  std::unique_ptr<Session> session_;
};

TEST_F(SqliteSessionTest, BindsFollowOracle) {
  auto q = session_->CreateQuery();
  q->Add("INSERT INTO T (A, B, C) VALUES (:a, : b, :C)");
  q->SetInteger("A", 1);
  q->SetString("b", "x");
  q->SetString("NOT_IN_SQL", "ignored");  // set but absent: not sent
  q->Execute();                            // C never set: NULL
  EXPECT_EQ(q->RowsAffected(), 1);
  q->Clear();
  q->Add("INSERT INTO T (A, B, C) VALUES (:A, :B, :B)");  // one bind, two places
  q->SetInteger("A", 2);
  q->SetString("B", "");  // empty text: NULL
  q->Execute();
  q->Clear();
  q->Add("INSERT INTO T (A, B, C) VALUES (:A, :B, :C)");
  q->SetInteger("A", 3);
  q->SetDateTime("B", DateTime::from_civil({2024, 3, 5, 13, 14, 15, 0}));
  q->SetDate("C", DateTime::from_civil({2024, 3, 5, 13, 14, 15, 0}));
  q->Execute();
  EXPECT_EQ(Select(*session_, "SELECT A, B, C FROM T ORDER BY A"),
            (Rows{"1|x|~", "2|~|~", "3|2024-03-05 13:14:15|2024-03-05 00:00:00"}));

  q->Clear();
  q->Add("UPDATE T SET T.B = 'y' WHERE T.A >= :A");
  q->SetInteger("A", 2);
  q->Execute();
  EXPECT_EQ(q->RowsAffected(), 2);

  q->Clear();
  q->Add("SELECT T.A FROM T WHERE T.B = :B");
  q->SetString("B", "y");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_FALSE(q->IsEmpty());
  EXPECT_EQ(q->AsInteger("a"), 2);
}

// A query handed back is reused as a new one: no SQL, no binds (a bind left
// from before would be sent where the new statement expects NULL), no result.
// One of another session or of an earlier connect is not kept.
TEST_F(SqliteSessionTest, NumberArithmeticReadsAsOracleComputesIt) {
  // The stock quantity's form: binary floating point gives 62.99999999999999.
  auto q = session_->CreateQuery();
  q->Add("SELECT (100 - 4 - 6) * (TO_NUMBER(NVL(:PCT, 0)) / 100) QT, 3.3 - 1.1 - 1.2 D FROM DUAL");
  q->SetString("PCT", "70");
  q->Open();
  EXPECT_EQ(q->AsFloat("QT"), 63);
  EXPECT_EQ(q->AsFloat("D"), 1);
}

TEST_F(SqliteSessionTest, RecycledQueryServesAsANewOne) {
  Run(*session_, "INSERT INTO T (A, B) VALUES (1, 'x')");
  auto q = session_->CreateQuery();
  q->Add("SELECT T.B FROM T WHERE T.A = :A");
  q->SetInteger("A", 1);
  q->Open();
  ASSERT_EQ(q->AsString("B"), "x");
  const Query* const first = q.get();
  session_->Recycle(std::move(q));

  auto again = session_->CreateQuery();
  EXPECT_EQ(again.get(), first);
  EXPECT_TRUE(again->Text().empty());
  EXPECT_TRUE(again->Binds().empty());
  EXPECT_FALSE(again->Active());
  EXPECT_TRUE(again->Eof());
  again->Add("SELECT COUNT(*) AS N FROM T WHERE T.A = :A OR :A IS NULL");
  again->Open();
  EXPECT_EQ(again->AsInteger("N"), 1);  // :A unset: NULL, as in a new query

  auto other = db_.Connect();
  session_->Recycle(other->CreateQuery());
  session_->Recycle(std::move(again));
  EXPECT_EQ(session_->CreateQuery().get(), first);  // its own, not the other's

  auto old = session_->CreateQuery();
  session_->Disconnect();
  session_->Connect("user", "secret", "");
  session_->Recycle(std::move(old));
  auto fresh = session_->CreateQuery();
  fresh->Add("SELECT COUNT(*) AS N FROM T");
  fresh->Open();  // a query of the closed connection would fail here
  EXPECT_EQ(fresh->AsInteger("N"), 1);
}

// A query running the same text again uses its statement while the
// session's cache of prepared statements keeps it, and prepares it anew once
// many other texts have emptied the cache.
TEST_F(SqliteSessionTest, SameTextRunsAgainAfterTheStatementCacheEmptied) {
  Run(*session_, "INSERT INTO T (A, B) VALUES (1, 'x')");
  auto q = session_->CreateQuery();
  q->Add("SELECT T.B FROM T WHERE T.A = :A");
  for (int round = 0; round < 3; ++round) {
    q->SetInteger("A", 1);
    q->Open();
    EXPECT_EQ(q->AsString("B"), "x") << round;
    q->SetInteger("A", 2);
    q->Open();
    EXPECT_TRUE(q->IsEmpty()) << round;
    for (int i = 0; i < 300; ++i)
      Select(*session_, "SELECT T.A FROM T WHERE T.A = " + std::to_string(i));
  }
}

// A statement run again, by the same query or another, keeps nothing of its
// last run that could show: a bind set then and not now is NULL, fields are
// found among the columns of the statement that runs (a query going from one
// statement to another and back), and a column the schema gained since is
// there at once.
TEST_F(SqliteSessionTest, AStatementRunAgainKeepsNothingOfItsLastRun) {
  Run(*session_, "INSERT INTO T (A, B, C) VALUES (1, 'b1', 'c1')");
  auto q = session_->CreateQuery();
  const auto each_row = [&q](const std::string& sql, const std::vector<std::string>& fields,
                             auto&& set_binds) {
    q->Reset();
    q->Add(sql);
    set_binds(*q);
    Rows rows;
    q->ForEachRow([&] {
      std::string row;
      for (const std::string& f : fields) row += (row.empty() ? "" : "|") + q->AsString(f);
      rows.push_back(row);
    });
    return rows;
  };
  const auto no_binds = [](Query&) {};
  const std::string count = "SELECT COUNT(*) AS N FROM T WHERE T.A = :A OR :A IS NULL";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(each_row(count, {"N"}, [](Query& b) { b.SetInteger("A", 2); }), Rows{"0"});
    EXPECT_EQ(each_row(count, {"N"}, no_binds), Rows{"1"});  // :A unset: NULL
    EXPECT_EQ(each_row("SELECT T.B, T.C FROM T", {"B", "C"}, no_binds), Rows{"b1|c1"});
    EXPECT_EQ(each_row("SELECT T.C, T.B FROM T", {"B", "C"}, no_binds), Rows{"b1|c1"});
    EXPECT_EQ(each_row("SELECT T.C AS B FROM T", {"B"}, no_binds), Rows{"c1"});
  }
  EXPECT_THROW(q->AsString("B"), Exception);  // closed: no columns

  EXPECT_EQ(each_row("SELECT * FROM T", {"A", "C"}, no_binds), Rows{"1|c1"});
  sqlite3* other = nullptr;  // another process, say, that upgrades the schema
  ASSERT_EQ(sqlite3_open(db_.path().c_str(), &other), SQLITE_OK);
  Exec(other, "ALTER TABLE T ADD COLUMN D TEXT DEFAULT 'd1'");
  sqlite3_close(other);
  EXPECT_EQ(each_row("SELECT * FROM T", {"D", "A", "C"}, no_binds), Rows{"d1|1|c1"});
  EXPECT_EQ(Select(*session_, "SELECT * FROM T"), Rows{"1|b1|c1|d1"});
}

// Statements run while the rows of another come (by other queries of the
// session, row by row or held) leave those rows as they are.
TEST_F(SqliteSessionTest, QueriesRunWhileRowsComeLeaveThemAlone) {
  Run(*session_, "INSERT INTO T (A, B, C) VALUES (1, 'b1', 'c1')");
  Run(*session_, "INSERT INTO T (A, B) VALUES (2, 'b2')");
  Run(*session_, "INSERT INTO T (A, B, C) VALUES (3, 'b3', 'c3')");
  auto outer = session_->CreateQuery();
  auto inner = session_->CreateQuery();
  outer->Add("SELECT T.A, T.B, T.C FROM T ORDER BY T.A");
  Rows rows;
  outer->ForEachRow([&] {
    inner->Reset();
    inner->Add("SELECT T.C AS X, T.B AS Y FROM T WHERE T.A <> :A ORDER BY T.A");
    inner->SetInteger("A", outer->AsInteger("A"));
    inner->ForEachRow([&] { (void)inner->AsString("Y"); });
    EXPECT_EQ(Select(*session_, "SELECT COUNT(*) FROM T"), Rows{"3"});
    rows.push_back(outer->AsString("A") + "|" + outer->AsString("B") + "|" + outer->AsString("C"));
  });
  EXPECT_EQ(rows, (Rows{"1|b1|c1", "2|b2|", "3|b3|c3"}));
}

TEST_F(SqliteSessionTest, BlockCallsProcedureWithInOutBinds) {
  auto q = session_->CreateQuery();
  q->Add("begin ");
  q->Add("-- Call the procedure ");
  q->Add("  testpkg.add_one(:N, :TEXTO , :RESULTADO ); ");
  q->Add("end; ");
  q->SetInteger("N", 41);
  q->SetOutString("TEXTO", "hi");
  q->SetOutString("RESULTADO", "", BindDirection::Out);
  q->Execute();
  EXPECT_EQ(q->ParamAsString("texto"), "hi!");
  EXPECT_EQ(q->ParamAsString("RESULTADO"), "42");
  EXPECT_EQ(Select(*session_, "SELECT MSG FROM LOG"), Rows{"add_one"});
  EXPECT_EQ(Select(*session_, "SELECT TESTPKG.TWICE(21) FROM DUAL"), Rows{"42"});
}

TEST_F(SqliteSessionTest, FailingBlockLeavesNoTrace) {
  struct Case {
    const char* block;
    int code;
  };
  const Case cases[] = {
      {"BEGIN \n  P_FAIL( :A ); \nEND; ", 20001},
      {"BEGIN INSERT INTO LOG VALUES ('x'); P_MISSING(1); END;", 6550},
  };
  for (const Case& c : cases) {
    try {
      Run(*session_, c.block);
      ADD_FAILURE() << c.block;
    } catch (const EOraError& e) {
      EXPECT_EQ(e.code(), c.code) << e.what();
    }
  }
  EXPECT_EQ(Select(*session_, "SELECT COUNT(*) FROM LOG"), Rows{"0"});
}

// A block that reads before it writes waits for another session's write
// transaction instead of failing when that one commits first (ORA-08177) or
// holds the lock (ORA-00054).
TEST_F(SqliteSessionTest, BlocksQueueBehindAnotherWriter) {
  auto writer = db_.Connect();
  writer->StartTransaction();
  Run(*writer, "INSERT INTO T (A, B) VALUES (1, 'x')");
  std::string failure;
  std::thread block([&] {
    try {
      Run(*session_, "BEGIN TESTPKG.READ_THEN_LOG; END;");
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  writer->Commit();
  block.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(Select(*session_, "SELECT MSG FROM LOG"), Rows{"after read"});
  EXPECT_FALSE(session_->InTransaction());
}

TEST_F(SqliteSessionTest, ConnectChecksFileAndCredentials) {
  EXPECT_EQ(logins_, Rows{"user/secret"});
  EXPECT_TRUE(session_->Connected());

  auto wrong = CreateSession("sqlite:erp.db", db_.dir());
  try {
    wrong->Connect("user", "bad", "sqlite:erp.db");
    ADD_FAILURE();
  } catch (const EOraError& e) {
    EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
  }
  EXPECT_FALSE(wrong->Connected());

  auto missing = CreateSession("sqlite:nope.db", db_.dir());
  try {
    missing->Connect("user", "secret", "sqlite:nope.db");
    ADD_FAILURE();
  } catch (const EOraError& e) {
    EXPECT_EQ(e.code(), 12154);
    // The path as the platform writes it: the folder, its separator, the name.
    EXPECT_NE(std::string(e.what()).find((std::filesystem::path(db_.dir()) / "nope.db").string()),
              std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(db_.dir() + "/nope.db"));  // never created on the fly

  sqlite3* raw = nullptr;
  sqlite3_open(db_.path().c_str(), &raw);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

TEST_F(SqliteSessionTest, TransactionsAndAutoCommit) {
  auto other = db_.Connect();
  // Outside a transaction each statement commits on its own.
  Run(*session_, "INSERT INTO T (A) VALUES (1)");
  EXPECT_EQ(Select(*other, "SELECT COUNT(*) FROM T"), Rows{"1"});

  session_->StartTransaction();
  EXPECT_TRUE(session_->InTransaction());
  Run(*session_, "INSERT INTO T (A) VALUES (2)");
  EXPECT_EQ(Select(*other, "SELECT COUNT(*) FROM T"), Rows{"1"});
  session_->Rollback();
  EXPECT_FALSE(session_->InTransaction());
  EXPECT_EQ(Select(*session_, "SELECT COUNT(*) FROM T"), Rows{"1"});

  session_->SetAutoCommit(false);
  EXPECT_TRUE(session_->InTransaction());
  Run(*session_, "INSERT INTO T (A) VALUES (3)");
  EXPECT_EQ(Select(*other, "SELECT COUNT(*) FROM T"), Rows{"1"});
  session_->Commit();
  EXPECT_EQ(Select(*other, "SELECT COUNT(*) FROM T"), Rows{"2"});
  session_->Disconnect();  // an uncommitted change is rolled back
  EXPECT_FALSE(session_->Connected());
}

TEST_F(SqliteSessionTest, ErrorsCarryOracleText) {
  Run(*session_, "INSERT INTO T (A) VALUES (1)");
  try {
    Run(*session_, "INSERT INTO T (A) VALUES (1)");
    ADD_FAILURE();
  } catch (const EOraError& e) {
    EXPECT_STREQ(e.what(), "ORA-00001: unique constraint (T.A) violated");
  }
  auto q = session_->CreateQuery();
  session_->Disconnect();
  q->Add("SELECT 1 FROM DUAL");
  try {
    q->Open();
    ADD_FAILURE();
  } catch (const EOraError& e) {
    EXPECT_EQ(e.code(), 3114);
  }
}

TEST(SessionFactory, OracleWithoutClientLibraryIsAClearError) {
  auto s = CreateSession("ERPPROD", "/tmp");
  try {
    s->Connect("u", "p", "ERPPROD");
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Oracle client library"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(s->Connected());
}

}  // namespace
}  // namespace qk::db::sqlite
