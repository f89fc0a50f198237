/*
 * Checks that hashes are salted and match only their own password, that hex round-trips and
 * refuses bad text, and that each primitive gives fixed known answers. Both platform builds are
 * held to the same bytes.
 */
#include "base/password_hash.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

TEST(PasswordHashTest, MatchesOnlyItsPasswordAndSaltsEveryHash) {
  // Two hashes of one password must differ in salt and therefore in hash.
  const PasswordHash a = HashPassword("segredo", 1000);
  const PasswordHash b = HashPassword("segredo", 1000);
  EXPECT_TRUE(a.plausible());
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.hash, b.hash);
  EXPECT_TRUE(PasswordMatches("segredo", a));
  // A change of case, a trailing blank, the empty password and a prefix must all fail.
  for (const char* wrong : {"Segredo", "segredo ", "", "segred"}) {
    EXPECT_FALSE(PasswordMatches(wrong, a)) << wrong;
  }
  PasswordHash damaged = a;
  // A 31-byte hash fails plausible(), so PasswordMatches refuses it before any comparison.
  damaged.hash.pop_back();
  EXPECT_FALSE(PasswordMatches("segredo", damaged)) << "a damaged hash matches nothing";
}

TEST(PasswordHashTest, HexRoundTripAndRefusals) {
  const std::vector<unsigned char> bytes{0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(ToHex(bytes), "000fa5ff");
  // Upper-case digits are accepted on input, while ToHex writes only lower case.
  EXPECT_EQ(FromHex("000FA5ff"), bytes);
  // Odd lengths ("0", "000fa5f") and characters that are not hex digits ("0g", "zz") each give
  // nullopt.
  for (const char* bad : {"0", "0g", "zz", "000fa5f"}) EXPECT_FALSE(FromHex(bad)) << bad;
}

// Published vectors (FIPS 180-2, RFC 4231, RFC 7914's PBKDF2-HMAC-SHA256
// ones): each platform's library must give these bytes.
TEST(PasswordHashTest, PrimitivesGiveTheKnownAnswers) {
  // Turns raw bytes into lower-case hex for comparison.
  auto hex = [](std::string_view bytes) {
    return ToHex(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  };
  unsigned char digest[kSha256Bytes];
  Sha256("abc", digest);
  EXPECT_EQ(hex(std::string_view(reinterpret_cast<char*>(digest), sizeof digest)),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256("", digest);
  EXPECT_EQ(hex(std::string_view(reinterpret_cast<char*>(digest), sizeof digest)),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  EXPECT_EQ(hex(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // The 131-byte key is longer than SHA-256's 64-byte block, so HMAC must hash the key first.
  EXPECT_EQ(hex(HmacSha256(std::string(131, '\xaa'),
                           "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");

  const std::vector<unsigned char> salt = {'s', 'a', 'l', 't'};
  // The same salt with 1 and with 4096 iterations checks the iteration count as well as the single
  // step.
  EXPECT_EQ(ToHex(Pbkdf2HmacSha256("password", salt, 1, 32)),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  EXPECT_EQ(ToHex(Pbkdf2HmacSha256("password", salt, 4096, 32)),
            "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");

  unsigned char a[16] = {}, b[16] = {};
  RandomBytes(a, sizeof a);
  RandomBytes(b, sizeof b);
  // Two equal 16-byte draws are vanishingly unlikely, so a difference shows the source is not
  // returning a fixed value.
  EXPECT_NE(ToHex({a, a + 16}), ToHex({b, b + 16}));
}

}  // namespace
}  // namespace qk
