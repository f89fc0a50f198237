// Our reader of the start-up file against the system's own profile reader
// (GetPrivateProfileStringA), over files written the ways people write them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "config/profile.h"
#include "config/test_folder.h"

namespace qk::config {
namespace {

// Read into room for kProfileValueMax characters, where our reader cuts a
// value (the system's reader takes what room it is given).
std::string SystemReads(const std::string& path, const char* section, const char* key,
                        const char* def) {
  // The system reader writes at most size - 1 characters and a terminating null, so 2048 bytes
  // hold the 2047 that our reader keeps.
  std::string value(kProfileValueMax + 1, '\0');
  const DWORD n = GetPrivateProfileStringA(section, key, def, value.data(),
                                           static_cast<DWORD>(value.size()), path.c_str());
  // n counts the characters copied without the null, so this drops the null and the spare room.
  value.resize(n);
  return value;
}

// No expected values are written down: each case passes when our reader gives what the system
// reads from the same bytes on disk.
TEST(ProfileAgainstTheSystem, SameValuesOverTrickyFiles) {
  struct Case {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
  };
  // 3000 characters, past where both readers cut.
  const std::string long_value(3000, 'v');
  // The table holds forms that profile.h does not describe, such as ';' lines and a key without
  // '=', so the system decides what they mean.
  const Case cases[] = {
      {"plain", "[BANCO]\r\nSERVIDOR=orcl\r\n", "BANCO", "SERVIDOR"},
      {"names in another case", "[BANCO]\r\nSERVIDOR=orcl\r\n", "banco", "servidor"},
      {"blanks around names and value", "[ BANCO ]\r\n  SERVIDOR  =  orcl  \r\n", "BANCO",
       "SERVIDOR"},
      {"tabs around the value", "[BANCO]\r\nSERVIDOR=\torcl\t\r\n", "BANCO", "SERVIDOR"},
      {"double quotes", "[BANCO]\r\nSENHA=\" a b \"\r\n", "BANCO", "SENHA"},
      {"single quotes", "[BANCO]\r\nSENHA='a b'\r\n", "BANCO", "SENHA"},
      {"an opening quote alone", "[BANCO]\r\nSENHA=\"a b\r\n", "BANCO", "SENHA"},
      {"mixed quotes", "[BANCO]\r\nSENHA=\"a b'\r\n", "BANCO", "SENHA"},
      {"a quote inside", "[BANCO]\r\nSENHA=\"a\"b\"\r\n", "BANCO", "SENHA"},
      {"missing key", "[BANCO]\r\nSERVIDOR=orcl\r\n", "BANCO", "SENHA"},
      {"missing section", "[BANCO]\r\nSERVIDOR=orcl\r\n", "SERVICO", "SPOOL"},
      {"empty value", "[BANCO]\r\nSENHA=\r\n", "BANCO", "SENHA"},
      {"key without =", "[BANCO]\r\nSENHA\r\n", "BANCO", "SENHA"},
      {"long value", "[BANCO]\r\nSENHA=" + long_value + "\r\n", "BANCO", "SENHA"},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF[BANCO]\r\nSERVIDOR=orcl\r\n", "BANCO", "SERVIDOR"},
      {"duplicate key", "[BANCO]\r\nSENHA=one\r\nSENHA=two\r\n", "BANCO", "SENHA"},
      {"duplicate section", "[BANCO]\r\nSENHA=one\r\n[BANCO]\r\nSENHA=two\r\nUSUARIO=u\r\n",
       "BANCO", "SENHA"},
      {"key of a duplicate section", "[BANCO]\r\nSENHA=one\r\n[BANCO]\r\nUSUARIO=u\r\n", "BANCO",
       "USUARIO"},
      {"commented key", "[BANCO]\r\n;SENHA=x\r\n", "BANCO", "SENHA"},
      {"comment after the value", "[BANCO]\r\nSENHA=x ;note\r\n", "BANCO", "SENHA"},
      {"LF line ends", "[BANCO]\nSERVIDOR=orcl\nSENHA=p\n", "BANCO", "SENHA"},
      {"CR line ends", "[BANCO]\rSERVIDOR=orcl\rSENHA=p\r", "BANCO", "SENHA"},
      {"blanks inside the value", "[BANCO]\r\nSENHA = a  b \r\n", "BANCO", "SENHA"},
      {"no line end at the end", "[BANCO]\r\nSENHA=p", "BANCO", "SENHA"},
      {"text after a section name", "[BANCO] x\r\nSENHA=p\r\n", "BANCO", "SENHA"},
      {"key before any section", "SENHA=p\r\n[BANCO]\r\n", "BANCO", "SENHA"},
      {"= in the value", "[BANCO]\r\nSERVIDOR=a=b\r\n", "BANCO", "SERVIDOR"},
  };
  // One folder for all cases, removed when the test ends.
  TestFolder dir;
  for (const Case& c : cases) {
    // Each case overwrites the same file before the system reads it.
    dir.Write("start.ini", c.text);
    const std::string path = dir / "start.ini";
    // Both sides get "default", so a missing section or key shows up as that word rather than as
    // an empty value, and the two readers cannot agree on "" by accident.
    EXPECT_EQ(ReadProfileString(c.text, c.section, c.key, "default"),
              SystemReads(path, c.section, c.key, "default"))
        << c.what;
  }
}

}  // namespace
}  // namespace qk::config
