/*
 * Table-driven gtest checks of the text routines. Each case array feeds inputs through one routine
 * and compares the whole result, and the input is streamed into the failure message so that a
 * failing row names itself.
 */
#include "customers/string_funcoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qk {
namespace {

using Lista = std::vector<std::string>;

TEST(SomenteNumeros, MantemSoOsDigitosEmOrdem) {
  const struct {
    const char* texto;
    const char* digitos;
  } casos[] = {
      {"123.456.789-09", "12345678909"},
      {"11.222.333/0001-81", "11222333000181"},
      {"01310-100", "01310100"},
      {"", ""},
      {"sem digitos", ""},
      {"١٢٣ 4", "4"},  // digits of other scripts are dropped
  };
  for (const auto& c : casos) EXPECT_EQ(SomenteNumeros(c.texto), c.digitos) << c.texto;
}

// The rows trace the splitting rule. In "A;;B" only the first ';' splits, so the second stays at
// the front of ";B". ";A" never splits because the first character cannot, and "A;" still yields a
// trailing empty piece.
TEST(SepararTexto, PedacosComoOPrimeiroCaractereEOsDelimitadoresEmSequenciaDeixam) {
  const struct {
    const char* texto;
    bool ordenar;
    bool remover;
    Lista pedacos;
  } casos[] = {
      {"", false, false, {""}},
      {"A;B", false, false, {"A", "B"}},
      {" A ; B\t", false, false, {"A", "B"}},
      {"A;;B", false, false, {"A", ";B"}},
      {"A;", false, false, {"A", ""}},
      {";A", false, false, {";A"}},
      {"10;9;2", true, false, {"10", "2", "9"}},
      {"b;A;a; B ;c", true, true, {"A", "b", "c"}},
      {"ção;ÇÃO;b", true, true, {"b", "ção"}},
      {"b;a;b", false, true, {"b", "a", "b"}},
  };
  for (const auto& c : casos) {
    // Starting from a non-empty list shows that SepararTexto clears it first, because "antes"
    // appears in no expected result.
    Lista lista = {"antes"};
    SepararTexto(c.texto, ';', lista, c.ordenar, c.remover);
    EXPECT_EQ(lista, c.pedacos) << c.texto;
  }
}

TEST(RemoverDuplicados, SoVizinhosIguaisSemDiferencaDeCaixa) {
  const struct {
    Lista antes;
    Lista depois;
  } casos[] = {
      {{}, {}},
      {{"a", "A", "a", "b"}, {"a", "b"}},
      {{"a", "b", "a"}, {"a", "b", "a"}},
      {{"é", "É"}, {"é"}},
  };
  // Each case is copied because `casos` is const and RemoverDuplicados changes its list in place.
  for (auto c : casos) {
    RemoverDuplicados(c.antes);
    EXPECT_EQ(c.antes, c.depois);
  }
}

TEST(PrimeirosCaracteres, ContaCaracteresNaoBytes) {
  EXPECT_EQ(PrimeirosCaracteres("São Paulo", 3), "São");
  EXPECT_EQ(PrimeirosCaracteres("ab", 5), "ab");
  EXPECT_EQ(PrimeirosCaracteres("ção", 0), "");
}

}  // namespace
}  // namespace qk
