/*
 * Exercises the callers file and the table built from it. A file's text is parsed into caller
 * names with password hashes, edited with Set and Remove, and formatted back with its comment
 * lines kept. A malformed line must fail with std::invalid_argument naming the file and the line.
 * A CallerTable built from a moved CallersFile checks a name and password with Check. Remembered
 * answers true only for the exact pair that Check accepted, and only within kRemembered. The last
 * tests pin which caller names and which passwords are acceptable.
 */
#include "access/callers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qk::host {
namespace {

// Few iterations: these tests are about the file, not the cost.
std::string Line(const std::string& name, const std::string& password) {
  // Builds a one-caller file and formats it, so each test gets a well-formed line that ends in a
  // newline; later tests concatenate such lines and cut that newline off.
  CallersFile f;
  f.Set(name, HashPassword(password, 10));
  return f.Format();
}

TEST(CallersFileTest, ReadsCallersAndKeepsCommentsWhenRewritten) {
  // Starts with a CRLF comment line and a blank line, then follows a caller line with a comment
  // line; Format must give these back with LF endings, as checked at the end.
  const std::string text =
      "# shops\r\n\n" + Line("loja1", "um") + "  # the old one\n" + Line("loja.2@x-y_z", "dois");
  CallersFile file = CallersFile::Parse(text, "callers");
  EXPECT_EQ(file.Names(), (std::vector<std::string>{"loja1", "loja.2@x-y_z"}));
  ASSERT_NE(file.Find("loja1"), nullptr);
  EXPECT_TRUE(PasswordMatches("um", *file.Find("loja1")));
  // Find is exact: an upper-case spelling of an existing name finds nothing.
  EXPECT_EQ(file.Find("LOJA1"), nullptr) << "names keep their case";

  // Set reports whether the name is new: replacing loja1's hash gives false, adding loja3 gives
  // true.
  EXPECT_FALSE(file.Set("loja1", HashPassword("novo", 10)));
  EXPECT_TRUE(file.Set("loja3", HashPassword("tres", 10)));
  EXPECT_TRUE(file.Remove("loja.2@x-y_z"));
  EXPECT_FALSE(file.Remove("ninguem"));
  const CallersFile again = CallersFile::Parse(file.Format(), "callers");
  // Reparsing the formatted text shows that new names follow existing ones and that removed names
  // are gone.
  EXPECT_EQ(again.Names(), (std::vector<std::string>{"loja1", "loja3"}));
  EXPECT_TRUE(PasswordMatches("novo", *again.Find("loja1")));
  // "# shops\r\n\n" comes back as "# shops\n\n", which is 9 characters.
  EXPECT_EQ(file.Format().substr(0, 9), "# shops\n\n");
  EXPECT_NE(file.Format().find("  # the old one\n"), std::string::npos);
}

TEST(CallersFileTest, RefusesMalformedLinesNamingTheLine) {
  const std::string good = Line("loja1", "um");
  // The hash field of `good`: everything after the colon, without the final newline.
  const std::string hash = good.substr(good.find(':') + 1, good.size() - good.find(':') - 2);
  const struct {
    std::string line;
    std::string said;
  } cases[] = {
      {"loja2 " + hash, "not a caller"},
      {":" + hash, "not a caller"},
      {"lo ja:" + hash, "not a caller"},
      {"loja2:segredo", "hash of caller loja2"},
      {"loja2:PBKDF2-HMAC-SHA256$0$00$00", "hash of caller loja2"},
      {"loja2:" + hash.substr(0, hash.size() - 2), "hash of caller loja2"},
      {"loja2:MD5" + hash.substr(hash.find('$')), "hash of caller loja2"},
      {"loja1:" + hash, "listed twice"},
  };
  for (const auto& c : cases) {
    try {
      CallersFile::Parse("# x\n" + good + c.line + "\n", "callers.txt");
      ADD_FAILURE() << "accepted " << c.line;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("callers.txt, line 3: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
      // The refused hash text must not be echoed in the error.
      EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos) << e.what();
    }
  }
}

TEST(CallersFileTest, NamesThatBasicAndTheLogCanCarry) {
  // Letters, digits, '-', '_', '.' and '@' are accepted; an empty name, ':', a space, non-ASCII
  // letters, a newline, '/' and a 65-character name are refused.
  for (const char* ok : {"a", "loja-1", "Loja_1.sp@rede"}) EXPECT_TRUE(ValidCallerName(ok)) << ok;
  for (const char* bad : {"", "a:b", "a b", "ação", "a\n", "a/b"})
    EXPECT_FALSE(ValidCallerName(bad)) << bad;
  EXPECT_FALSE(ValidCallerName(std::string(65, 'a')));
}

TEST(CallerTableTest, ChecksPasswordsAndRemembersOnlyGoodOnesForAWhile) {
  CallersFile file;
  file.Set("loja1", HashPassword("segredo", 10));
  const CallerTable table(std::move(file));
  const auto t0 = CallerTable::Clock::time_point() + std::chrono::hours(1);
  // Nothing is remembered before a Check succeeds, and a failed Check adds nothing.
  EXPECT_FALSE(table.Remembered("loja1", "segredo", t0));
  EXPECT_FALSE(table.Check("loja1", "errado", t0));
  EXPECT_FALSE(table.Check("ninguem", "segredo", t0));
  EXPECT_FALSE(table.Remembered("loja1", "errado", t0));
  EXPECT_TRUE(table.Check("loja1", "segredo", t0));
  EXPECT_TRUE(table.Remembered("loja1", "segredo", t0 + CallerTable::kRemembered / 2));
  EXPECT_FALSE(table.Remembered("loja1", "segred", t0)) << "the whole password is the key";
  // At exactly kRemembered after the successful Check, the pair is forgotten.
  EXPECT_FALSE(table.Remembered("loja1", "segredo", t0 + CallerTable::kRemembered));
}

TEST(CallerTableTest, NoOtherSplitOfNameAndPasswordIsRemembered) {
  CallersFile file;
  file.Set("loja1", HashPassword("segredo", 10));
  const CallerTable table(std::move(file));
  const auto t0 = CallerTable::Clock::time_point() + std::chrono::hours(1);
  ASSERT_TRUE(table.Check("loja1", "segredo", t0));
  // Every split of name and password here joins to "loja1segredo", so a key built only by joining
  // them would wrongly match.
  for (const auto& [name, password] : {std::pair{"loja1s", "egredo"}, std::pair{"loja", "1segredo"},
                                       std::pair{"loja1se", "gredo"}}) {
    EXPECT_FALSE(table.Remembered(name, password, t0)) << name;
  }
}

// A password is an HMAC key: padded with NUL bytes, and replaced by its
// SHA-256 digest when longer than 64 bytes.
TEST(CallerTableTest, TheKeysEquivalentsOfAPasswordAreWrong) {
  using namespace std::string_literals;
  const std::string long_password = "uma senha longa de verdade, com bem mais de sessenta e quatro bytes!";
  ASSERT_GT(long_password.size(), 64u);
  // The SHA-256 of the long password would be the same HMAC key as the password itself, so Check
  // must refuse it; so must passwords with NUL padding.
  unsigned char digest[kSha256Bytes];
  Sha256(long_password, digest);
  const std::string digest_text(reinterpret_cast<const char*>(digest), sizeof digest);

  CallersFile file;
  file.Set("loja1", HashPassword("segredo", 10));
  file.Set("loja2", HashPassword(long_password, 10));
  // A non-ASCII password must verify as given.
  file.Set("loja3", HashPassword("señha \u20ac", 10));
  const CallerTable table(std::move(file));
  const auto t0 = CallerTable::Clock::time_point() + std::chrono::hours(1);
  const struct {
    const char* name;
    std::string password;
    bool good;
  } cases[] = {
      {"loja1", "segredo", true},
      {"loja1", "segredo\0"s, false},
      {"loja1", "segredo\0\0\0"s, false},
      {"loja2", long_password, true},  // hashes made before still verify
      {"loja2", digest_text, false},
      {"loja2", digest_text + "\0"s, false},
      {"loja3", "señha \u20ac", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.Check(c.name, c.password, t0), c.good) << c.name << " " << c.password.size();
  }
}

TEST(CallerTableTest, APasswordIsTextWithoutControlCharacters) {
  using namespace std::string_literals;
  for (const std::string& ok : {"segredo"s, "a b:c~"s, "señha \u20ac \U0001F511"s})
    EXPECT_TRUE(AcceptablePassword(ok)) << ok;
  // NUL, tab, newline, DEL and an escape sequence are refused. So are invalid UTF-8 sequences: a
  // lone 0xff byte, a truncated two-byte sequence, and an encoded surrogate.
  for (const std::string& bad :
       {"segredo\0"s, "\0"s, "a\tb"s, "a\nb"s, "a\x7f"s, "\x1b[0m"s, "\xff"s, "a\xc3"s, "\xed\xa0\x80"s})
    EXPECT_FALSE(AcceptablePassword(bad)) << bad;
}

}  // namespace
}  // namespace qk::host
