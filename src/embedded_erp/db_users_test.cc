/*
 * Tests AddUser and Authenticate on fresh schemas: user names match without regard to case,
 * passwords only exactly, hashes are salted and never contain the password, adding a user again
 * changes its password, bad names and empty passwords are refused, and a database without the user
 * table raises qk::Exception rather than ORA-01017. Login reduces each attempt to 0 or the Oracle
 * code and also checks the refusal message.
 */
#include "embedded_erp/db_users.h"

#include <gtest/gtest.h>

#include <string>

#include "db/ora_error.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"
#include "embedded_erp/test_db.h"

namespace qk::embedded_erp {
namespace {

// 0 when the login is accepted, else the Oracle error code.
int Login(sqlite3* db, const std::string& user, const std::string& password) {
  try {
    Authenticate(db, user, password);
    return 0;
  } catch (const db::EOraError& e) {
    EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
    return e.code();
  }
}

TEST(DbUsersTest, AcceptsOnlyTheRightPasswordAndIgnoresTheCaseOfTheName) {
  testing::SchemaDb db;
  AddUser(db.get(), "Ecommerce", "S3nha!forte");
  EXPECT_EQ(Login(db.get(), "ECOMMERCE", "S3nha!forte"), 0);
  EXPECT_EQ(Login(db.get(), "ecommerce", "S3nha!forte"), 0);
  EXPECT_EQ(Login(db.get(), "ECOMMERCE", "s3nha!forte"), 1017) << "passwords keep their case";
  // An empty password is refused by the comparison, not by a separate check in Authenticate.
  EXPECT_EQ(Login(db.get(), "ECOMMERCE", ""), 1017);
  EXPECT_EQ(Login(db.get(), "OUTRO", "S3nha!forte"), 1017);
  // An empty name folds to itself and finds no row, so it takes the unknown-user path.
  EXPECT_EQ(Login(db.get(), "", ""), 1017);
}

TEST(DbUsersTest, StoresASaltedHashNeverThePassword) {
  testing::SchemaDb db;
  AddUser(db.get(), "A", "segredo123");
  AddUser(db.get(), "B", "segredo123");
  Statement rows(db.get(), "SELECT USUARIO, SAL, HASH, ITERACOES FROM QKDBUSUARIO ORDER BY 1");
  std::string hashes[2];
  for (auto& hash : hashes) {
    ASSERT_TRUE(rows.Step());
    hash = rows.ColumnText(2);
    EXPECT_EQ(hash.find("segredo123"), std::string::npos);
    // 32 hex digits are a 16-byte salt.
    EXPECT_EQ(rows.ColumnText(1).size(), 32u);
    EXPECT_EQ(rows.ColumnInt(3), kPasswordIterations);
  }
  // The same password under two users gives different hashes because each user gets its own salt.
  EXPECT_NE(hashes[0], hashes[1]) << "equal passwords get different salts";
  Statement clear(db.get(),
                  "SELECT COUNT(*) FROM QKDBUSUARIO WHERE instr(SAL || HASH || USUARIO, "
                  "'segredo') > 0");
  ASSERT_TRUE(clear.Step());
  EXPECT_EQ(clear.ColumnInt(0), 0);
}

TEST(DbUsersTest, AddingAnExistingUserChangesItsPassword) {
  testing::SchemaDb db;
  AddUser(db.get(), "ECOMMERCE", "antiga");
  AddUser(db.get(), "ecommerce", "nova");
  EXPECT_EQ(Login(db.get(), "ECOMMERCE", "nova"), 0);
  EXPECT_EQ(Login(db.get(), "ECOMMERCE", "antiga"), 1017);
}

TEST(DbUsersTest, RefusesBadNamesAndEmptyPasswords) {
  testing::SchemaDb db;
  // "ÇA" begins with a byte outside ASCII, which the letter check does not accept.
  for (const char* name : {"", "1ABC", "A B", "A;DROP", "ÇA"}) {
    EXPECT_THROW(AddUser(db.get(), name, "x"), Exception) << name;
  }
  EXPECT_THROW(AddUser(db.get(), "ECOMMERCE", ""), Exception);
  EXPECT_NO_THROW(AddUser(db.get(), "USR_1$#", "x"));
}

TEST(DbUsersTest, ADatabaseWithoutUsersIsNotAnErp) {
  // A bare in-memory database has no QKDBUSUARIO, so Authenticate must fail at its probe.
  sqlite3* raw = testing::OpenMemory();
  Connection db(raw);
  try {
    Authenticate(db.get(), "ECOMMERCE", "x");
    FAIL() << "accepted a login on a database without users";
  } catch (const db::EOraError&) {
    FAIL() << "a foreign database is not a wrong password";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("not an embedded ERP database"), std::string::npos);
  }
}

}  // namespace
}  // namespace qk::embedded_erp
