/*
 * Tests the kind of value NumberFromText chooses: integers up to INT64_MAX, doubles up to 15
 * significant digits, text beyond that, and ORA-01722 for text that is not a number.
 */
#include "db/oracle/number_text.h"

#include <gtest/gtest.h>

#include "db/ora_error.h"

namespace qk::db::oracle {
namespace {

// Boundary rows: "123456789012345" parses as int64 before any digits are counted.
// "1234567890.123456" has 16 significant digits and so stays text, and bare fractions gain a
// leading "0".
TEST(NumberFromText, NarrowestExactValue) {
  const struct {
    const char* text;
    Value value;
  } cases[] = {
      {"0", int64_t{0}},
      {"-42", int64_t{-42}},
      {"9223372036854775807", int64_t{INT64_MAX}},
      {"12.5", 12.5},
      {"-.25", -0.25},
      {"1.5E+30", 1.5e30},
      {"123456789012345", int64_t{123456789012345}},
      {"1234567890.12345", 1234567890.12345},  // 15 digits: a double gives them back
      // Wider than a double: the digits themselves.
      {"9223372036854775808", std::string("9223372036854775808")},
      {"12345678901234567890", std::string("12345678901234567890")},
      {".1234567890123456789", std::string("0.1234567890123456789")},
      {"-.1234567890123456789", std::string("-0.1234567890123456789")},
      {"1234567890.123456", std::string("1234567890.123456")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFromText(c.text), c.value) << c.text;
  }
}

TEST(NumberFromText, TextThatIsNoNumberIsInvalid) {
  for (const char* bad : {"", "1,5", "abc", "1.2.3"}) {
    try {
      NumberFromText(bad);
      // This is reached only when no exception was thrown, so a row that parses fails here.
      ADD_FAILURE() << bad;
    } catch (const EOraError& e) {
      EXPECT_EQ(e.code(), 1722) << bad;
    }
  }
}

}  // namespace
}  // namespace qk::db::oracle
