/*
 * Tests the demo helpers against known outputs and against check-digit rules computed
 * independently of Mod11, and checks that the text cuts never split a UTF-8 character.
 */
#include "embedded_erp/demo_util.h"

#include <gtest/gtest.h>

#include <tuple>

namespace qk::embedded_erp::demo {
namespace {

TEST(DemoUtilTest, DocumentsAndBarcodesCarryValidCheckDigits) {
  EXPECT_EQ(Cnpj(11222333, 1), "11.222.333/0001-81");
  EXPECT_EQ(Cnpj(11222333, 1, true), "11222333000181");
  EXPECT_EQ(Ean13(1), 7890000000017);
  EXPECT_EQ(Dun14(7890000000017), 17890000000014);
  EXPECT_EQ(FormatCep(1310100), "01310-100");
  EXPECT_EQ(Digits("01.310-100"), "01310100");

  // A CPF's two check digits, by the rule the tax authority publishes.
  Random random(7);
  // Seed 7 makes the 50 generated CPFs the same on every run.
  for (int i = 0; i < 50; ++i) {
    const std::string cpf = Digits(Cpf(random));
    ASSERT_EQ(cpf.size(), 11u);
    for (int check = 9; check <= 10; ++check) {
      int sum = 0;
      // Weights count down from check + 1 to 2. The expression sum * 10 % 11 % 10 matches Mod11's
      // remainder rule, with 10 becoming 0.
      for (int k = 0; k < check; ++k) sum += (cpf[k] - '0') * (check + 1 - k);
      EXPECT_EQ(cpf[check] - '0', sum * 10 % 11 % 10) << cpf;
    }
  }
}

TEST(DemoUtilTest, TitleCaseKeepsAccentsAndModelNames) {
  EXPECT_EQ(TitleCase("FOGÃO DE PISO ÉLITE 220V"), "Fogão de Piso Élite 220V");
  EXPECT_EQ(TitleCase("GUARDA-ROUPA CÔMODA"), "Guarda-roupa Cômoda");
  EXPECT_EQ(TitleCase("A CASA"), "A Casa");
}

TEST(DemoUtilTest, InvoiceAccessKeyHas44DigitsAndItsCheckDigit) {
  const std::string key = NfeAccessKey(35, 0, "11222333000181", 1, 123, 4567);
  ASSERT_EQ(key.size(), 44u);
  int sum = 0;
  int weight = 2;
  // This recomputes the key's check digit over digits 0 to 42 with weights 2 to 9 from the right.
  for (int i = 42; i >= 0; --i) {
    sum += (key[static_cast<size_t>(i)] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  EXPECT_EQ(key[43] - '0', rest < 2 ? 0 : 11 - rest);
  // The CNPJ starts at offset 6, after the two digits each of UF, year and month.
  EXPECT_EQ(key.substr(6, 14), "11222333000181");
}

TEST(DemoUtilTest, FirstCharactersCutsBetweenCharacters) {
  // Counts are characters, not bytes; the Ó is two bytes but counts as one.
  const std::tuple<const char*, size_t, const char*> cases[] = {
      {"\xC3\x93TIMA", 1, "\xC3\x93"},  // ÓTIMA: the whole Ó, never its first byte
      {"\xC3\x93TIMA", 2, "\xC3\x93T"},
      {"FOG\xC3\x83O", 4, "FOG\xC3\x83"},
      {"AB", 5, "AB"},
      {"AB", 0, ""},
  };
  for (const auto& [text, n, cut] : cases) EXPECT_EQ(FirstCharacters(text, n), cut) << text;
}

TEST(DemoUtilTest, FitColumnCutsToBytesBetweenCharacters) {
  // The limit is in bytes, and a cut inside the two-byte Ã moves back before it.
  const std::tuple<const char*, size_t, const char*> cases[] = {
      {"S\xC3\x83O PAULO", 2, "S"},  // the cut falls inside the Ã: it goes whole
      {"S\xC3\x83O PAULO", 3, "S\xC3\x83"},
      {"S\xC3\x83O PAULO", 5, "S\xC3\x83O"},  // then the blank before it
      {"AB", 5, "AB"},
      {"AB", 0, ""},
  };
  for (const auto& [text, bytes, cut] : cases) EXPECT_EQ(FitColumn(text, bytes), cut) << text;
}

}  // namespace
}  // namespace qk::embedded_erp::demo
