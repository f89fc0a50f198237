/*
 * Tests the code-list splitter on ordering, trimming and duplicate handling, and the integer
 * parser on its accepted range and its error text.
 */
#include "tracking/lista_codigos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qk::tracking {
namespace {

TEST(SepararCodigos, PecasAparadasOrdenadasComoTextoEDistintas) {
  const struct {
    const char* texto;
    std::vector<std::string> pecas;
  } casos[] = {
      {"5;3;5", {"3", "5"}},
      {" 9 ;10", {"10", "9"}},
      {"7", {"7"}},
      {"", {""}},
      {"3;", {"", "3"}},
      // Only a ";" after another character splits.
      {";3", {";3"}},
      {"3;;4", {"3", ";4"}},
      // Equal but for case or blanks: the first stays.
      {"b;A; a ;B", {"A", "b"}},
      {"1\t;\n1", {"1"}},
  };
  // Each case's text is streamed with the comparison, so a failing row can be identified.
  for (const auto& c : casos) EXPECT_EQ(SepararCodigos(c.texto), c.pecas) << c.texto;
}

TEST(CodigoComoInteiro, SoInteirosDe32Bits) {
  EXPECT_EQ(CodigoComoInteiro("12"), 12);
  EXPECT_EQ(CodigoComoInteiro("-3"), -3);
  EXPECT_EQ(CodigoComoInteiro("+4"), 4);
  EXPECT_EQ(CodigoComoInteiro("007"), 7);
  EXPECT_EQ(CodigoComoInteiro("2147483647"), 2147483647);
  EXPECT_EQ(CodigoComoInteiro("-2147483648"), -2147483647 - 1);
  // Each bad input must throw EConvertError; reaching ADD_FAILURE means it parsed. "2147483648" is
  // one past the largest accepted value, and the empty string and a lone "-" have no digits.
  for (const char* ruim : {"", "-", "x3", "1.5", "1 2", "2147483648", "99999999999999999999"}) {
    try {
      CodigoComoInteiro(ruim);
      ADD_FAILURE() << ruim;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("'") + ruim + "' is not a valid integer value");
      EXPECT_STREQ(e.class_name(), "EConvertError");
    }
  }
}

}  // namespace
}  // namespace qk::tracking
