#include "base/password_hash.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

TEST(PasswordHashTest, MatchesOnlyItsPasswordAndSaltsEveryHash) {
  const PasswordHash a = HashPassword("segredo", 1000);
  const PasswordHash b = HashPassword("segredo", 1000);
  EXPECT_TRUE(a.plausible());
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.hash, b.hash);
  EXPECT_TRUE(PasswordMatches("segredo", a));
  for (const char* wrong : {"Segredo", "segredo ", "", "segred"}) {
    EXPECT_FALSE(PasswordMatches(wrong, a)) << wrong;
  }
  PasswordHash damaged = a;
  damaged.hash.pop_back();
  EXPECT_FALSE(PasswordMatches("segredo", damaged)) << "a damaged hash matches nothing";
}

TEST(PasswordHashTest, HexRoundTripAndRefusals) {
  const std::vector<unsigned char> bytes{0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(ToHex(bytes), "000fa5ff");
  EXPECT_EQ(FromHex("000FA5ff"), bytes);
  for (const char* bad : {"0", "0g", "zz", "000fa5f"}) EXPECT_FALSE(FromHex(bad)) << bad;
}

}  // namespace
}  // namespace qk
