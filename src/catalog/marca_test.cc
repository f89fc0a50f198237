/*
 * Runs the brand query through the QK_Marca port's Pesquisar operation against a test ERP folder
 * seeded with five brands. Each test reads the returned TResultadoMarca and checks its status, row
 * count and fields. An unknown code and an empty table both give code 7 with the no-data message.
 */
#include "catalog/marca.h"

#include <gtest/gtest.h>

#include "service/port_types.h"
#include "db/connection_test_fixture.h"
#include "host/operation_frame.h"

namespace qk::catalog {
namespace {

using testing::ErpFolder;

class MarcaTest : public ::testing::Test {
 protected:
  MarcaTest() {
    // The seed covers each ATIVO case: 'S'; NULL, which reads as active; lowercase 's', which
    // reads as inactive because only an exact "S" counts; and 'N'. It also adds a negative code.
    erp_.Exec(
        "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES"
        " (10, 'Acme', 'S'), (20, 'Nula', NULL), (30, 'Minúscula', 's'), (40, 'Inativa', 'N'),"
        " (-5, 'Negativa', 'S')");
  }

  const TResultadoMarca& Pesquisar(int32_t codigo) {
    const Operation* op = port_type_QK_Marca().find("Pesquisar");
    // result_ owns the returned object, so the reference handed back stays valid only until the
    // next Pesquisar call replaces result_.
    result_ = host::RunOperation(*op, {codigo}, {erp_.dir(), nullptr});
    return *static_cast<const TResultadoMarca*>(result_.object.get());
  }

  ErpFolder erp_;
  ResultHandle result_;
};

TEST_F(MarcaTest, AllBrandsWithTheirActiveFlag) {
  const TResultadoMarca& r = Pesquisar(0);
  EXPECT_EQ(r.FStatusRetorno.Codigo, 0) << r.FStatusRetorno.Mensagem;
  ASSERT_EQ(r.Dados.size(), 5u);
  const struct {
    int32_t codigo;
    const char* marca;
    bool ativo;
  } expected[] = {{-5, "Negativa", true},
                  {10, "Acme", true},
                  {20, "Nula", true},
                  {30, "Minúscula", false},
                  {40, "Inativa", false}};
  for (size_t i = 0; i < r.Dados.size(); ++i) {
    EXPECT_EQ(r.Dados[i].codigo_marca, expected[i].codigo);
    EXPECT_EQ(r.Dados[i].marca, expected[i].marca);
    EXPECT_EQ(r.Dados[i].ativo, expected[i].ativo) << expected[i].marca;
  }
}

TEST_F(MarcaTest, OneBrandByCode) {
  // The code -5 checks that a negative code acts as a real filter and is not treated like 0, which
  // means no filter.
  for (const int32_t codigo : {20, -5}) {
    const TResultadoMarca& r = Pesquisar(codigo);
    EXPECT_EQ(r.FStatusRetorno.Codigo, 0);
    ASSERT_EQ(r.Dados.size(), 1u);
    EXPECT_EQ(r.Dados[0].codigo_marca, codigo);
  }
}

TEST_F(MarcaTest, UnknownCodeIsNoData) {
  const TResultadoMarca& r = Pesquisar(99);
  EXPECT_EQ(r.FStatusRetorno.Codigo, 7);
  EXPECT_EQ(r.FStatusRetorno.Mensagem, "A requisição não possui dados para o filtro.");
  EXPECT_TRUE(r.Dados.empty());
}

TEST_F(MarcaTest, EmptyTableIsNoData) {
  erp_.Exec("DELETE FROM QKMARCA");
  EXPECT_EQ(Pesquisar(0).FStatusRetorno.Codigo, 7);
}

}  // namespace
}  // namespace qk::catalog
