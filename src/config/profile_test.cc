/*
 * Checks the profile reader and writer against a table of files and a chain of writes. Reads use
 * an empty default, so a missing section or key expects "". ProfileValueTooLong is judged after
 * the quotes are dropped, so a quoted value of exactly 2047 characters is not too long.
 */
#include "config/profile.h"

#include <gtest/gtest.h>

namespace qk::config {
namespace {

struct Case {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  // A std::string, so EXPECT_EQ compares contents rather than pointers.
  std::string expected;
};

TEST(ProfileReader, ReadsAsTheProfileFunctionsDo) {
  const Case cases[] = {
      {"plain", "[BANCO]\r\nSERVIDOR=orcl\r\n", "BANCO", "SERVIDOR", "orcl"},
      {"lower-case names", "[banco]\nservidor=orcl\n", "BANCO", "SERVIDOR", "orcl"},
      {"blanks around names", "  [ Banco ]\n  Servidor  =orcl\n", "BANCO", "SERVIDOR", "orcl"},
      {"blanks around value", "[BANCO]\nSENHA=   s e  \t\n", "BANCO", "SENHA", "s e"},
      {"double quotes", "[BANCO]\nSENHA= \" a b \" \n", "BANCO", "SENHA", " a b "},
      {"single quotes", "[BANCO]\nSENHA='x'\n", "BANCO", "SENHA", "x"},
      {"only one pair dropped", "[BANCO]\nSENHA=\"\"x\"\"\n", "BANCO", "SENHA", "\"x\""},
      {"unbalanced quote kept", "[BANCO]\nSENHA=\"x\n", "BANCO", "SENHA", "\"x"},
      {"mixed quotes kept", "[BANCO]\nSENHA=\"x'\n", "BANCO", "SENHA", "\"x'"},
      {"missing key", "[BANCO]\nSERVIDOR=a\n", "BANCO", "SENHA", ""},
      {"missing section", "[OUTRA]\nSENHA=a\n", "BANCO", "SENHA", ""},
      {"key of another section", "[BANCO]\nSERVIDOR=a\n[OUTRA]\nSENHA=b\n", "BANCO", "SENHA", ""},
      {"first section wins", "[BANCO]\nSENHA=1\n[banco]\nSENHA=2\n", "BANCO", "SENHA", "1"},
      {"first key wins", "[BANCO]\nSENHA=1\nsenha=2\n", "BANCO", "SENHA", "1"},
      {"equals inside value", "[BANCO]\nSERVIDOR=a=b\n", "BANCO", "SERVIDOR", "a=b"},
      {"bare CR line ends", "[BANCO]\rSERVIDOR=x\rSENHA=y\r", "BANCO", "SENHA", "y"},
      {"byte order mark", "\xEF\xBB\xBF[BANCO]\nSENHA=y\n", "BANCO", "SENHA", "y"},
      {"no final line end", "[BANCO]\nSENHA=y", "BANCO", "SENHA", "y"},
      {"empty value", "[BANCO]\nSENHA=\n", "BANCO", "SENHA", ""},
      {"accented text unchanged", "[BANCO]\nSENHA=ção\n", "BANCO", "SENHA", "ção"},
  };
  // The case name goes into the failure message.
  for (const Case& c : cases)
    EXPECT_EQ(ReadProfileString(c.text, c.section, c.key, ""), c.expected) << c.name;
}

TEST(ProfileReader, CutsValuesTo2047Characters) {
  const std::string longer(3000, 'v');
  // 3000 characters read back as their first 2047.
  EXPECT_EQ(ReadProfileString("[S]\nK=" + longer + "\n", "S", "K", ""), std::string(2047, 'v'));
  const std::string exact(2047, 'w');
  // With the quotes this is 2049 characters; they are dropped before the cut, so the 2047 come
  // back whole.
  EXPECT_EQ(ReadProfileString("[S]\nK=\"" + exact + "\"\n", "S", "K", ""), exact);
  // Settings a cut would change ask first.
  EXPECT_TRUE(ProfileValueTooLong("[S]\nK=" + longer + "\n", "S", "K"));
  // Section and key names are matched in any case here too.
  EXPECT_FALSE(ProfileValueTooLong("[S]\nK=\"" + exact + "\"\n", "s", "k"));
  // A missing key is not reported too long.
  EXPECT_FALSE(ProfileValueTooLong("[S]\nK=" + longer + "\n", "S", "OTHER"));
}

TEST(ProfileWriter, RewritesAddsAndKeepsTheRest) {
  std::string text = "; kept\r\n[BANCO]\r\nSERVIDOR=old\r\n\r\n[OUTRA]\r\nX=1\r\n";
  // Matched without regard to case, the existing SERVIDOR line is rewritten and takes the spelling
  // given here.
  text = WriteProfileString(text, "banco", "servidor", "new");
  // A new key goes after the section's last key line, ahead of its blank line.
  text = WriteProfileString(text, "BANCO", "SENHA", "p");
  // A new section goes at the end, after one blank line.
  text = WriteProfileString(text, "SERVICO", "SPOOL", "/tmp/s");
  EXPECT_EQ(text,
            "; kept\r\n[BANCO]\r\nservidor=new\r\nSENHA=p\r\n\r\n[OUTRA]\r\nX=1\r\n\r\n"
            "[SERVICO]\r\nSPOOL=/tmp/s\r\n");
  // The rewritten key reads back under the other case.
  EXPECT_EQ(ReadProfileString(text, "BANCO", "SERVIDOR", ""), "new");
  EXPECT_EQ(ReadProfileString(text, "OUTRA", "X", ""), "1");
}

// Found by fuzzing: the writer dropped the byte order mark, so that a second
// mark after it became the start of the text and "[BANCO]" behind it a
// section, where the written key was not.
TEST(ProfileWriter, KeepsTheByteOrderMark) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text :
       {bom + "[BANCO]\r\nSENHA=x\r\n", bom + bom + "[BANCO]4\r\n=\r\n"}) {
    const std::string written = WriteProfileString(text, "BANCO", "SERVIDOR", "sqlite:erp.db");
    // The first three bytes are still the mark.
    EXPECT_EQ(written.substr(0, 3), bom);
    // The key lands in a section the reader finds.
    EXPECT_EQ(ReadProfileString(written, "BANCO", "SERVIDOR", ""), "sqlite:erp.db");
  }
}

}  // namespace
}  // namespace qk::config
