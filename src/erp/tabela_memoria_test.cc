#include "erp/tabela_memoria.h"

#include <gtest/gtest.h>

namespace qk::erp {
namespace {

bool Nome(const Linha& l, const char* nome) { return l[0] == nome; }

// New rows go before the current row; a found row becomes current; the text
// holds every row whatever the current one.
TEST(TabelaMemoria, InsertsBeforeTheCurrentRowAndDumpsEveryRow) {
  TabelaMemoria t({"PARAMETRO", "VALOR"});
  t.Inserir({"A", "1"});
  t.Inserir({"B", std::nullopt});
  EXPECT_EQ(t.Texto(), "PARAMETRO;VALOR\r\nB;\r\nA;1\r\n");

  ASSERT_TRUE(t.Localizar([](const Linha& l) { return Nome(l, "A"); }));
  EXPECT_EQ(t.Texto(), "PARAMETRO;VALOR\r\nB;\r\nA;1\r\n");
  t.Inserir({"C", "x;y\"z"});  // no quoting
  EXPECT_EQ(t.Texto(), "PARAMETRO;VALOR\r\nB;\r\nC;x;y\"z\r\nA;1\r\n");
  EXPECT_EQ(t.Contagem(), 3u);
  EXPECT_FALSE(t.Localizar([](const Linha& l) { return Nome(l, "Z"); }));
  EXPECT_EQ(t.LinhaAtual()[0], "C");
}

TEST(TabelaMemoria, EmptyTableTextIsTheHeaderOnly) {
  EXPECT_EQ(TabelaMemoria({"X", "Y"}).Texto(), "X;Y\r\n");
}

}  // namespace
}  // namespace qk::erp
