/*
 * Checks CredenciaisInvalidas both ways: by message text in varied letter case, carried by plain
 * Exceptions, and by the EOraError code. Only code 1017 or the invalid-credential texts count, so
 * other errors such as ORA-12154, ORA-28000 or 1031 do not.
 */
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/ora_error.h"

namespace qk {
namespace {

TEST(CredenciaisInvalidas, RecognisesTheCodeOrTheTextInAnyCase) {
  const struct {
    std::string message;
    bool invalid;
  } cases[] = {
      {"ORA-01017: invalid username/password; logon denied", true},
      {"ORA-01017: INVALID USERNAME/PASSWORD; LOGON DENIED", true},
      {"ORA-01017: invalid credential or not authorized; logon denied", true},
      {"ORA-01017", true},
      {"login failed: Invalid Username/Password", true},
      {"ORA-12154: TNS:could not resolve the connect identifier specified", false},
      {"ORA-28000: the account is locked", false},
      {"unable to open database file", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CredenciaisInvalidas(Exception(c.message)), c.invalid) << c.message;
  // "logon denied" contains none of the searched texts, so this row passes only through the code
  // check. The formatted "ORA-01031: insufficient privileges" matches neither path.
  EXPECT_TRUE(CredenciaisInvalidas(db::EOraError(1017, "logon denied")));
  EXPECT_FALSE(CredenciaisInvalidas(db::EOraError(1031, "insufficient privileges")));
}

}  // namespace
}  // namespace qk
