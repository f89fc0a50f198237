#include "orders/pedido_dao.h"

#include <gtest/gtest.h>

#include "orders/test_conexao.h"
#include "status/exceptions.h"

namespace qk {
namespace {

using orders::testing::ConexaoDeTeste;
using orders::testing::ErpDeTeste;

// Orders of integrator 19 at every stage, and one of another channel:
//  web 100: temporary only;
//  web 200: temporary, imported as ERP order 20 (position L);
//  web 300: ERP order 30 invoiced (transaction 3000), no return;
//  web 400: ERP order 40 invoiced (transaction 4000) and returned;
//  web 500: temporary of ERP order 50, cancelled before invoicing (order deleted);
//  web 600: ERP order 60 with position C (invoice cancelled, transaction 6000);
//  web 700: ERP order 70 with position F but no invoice row;
//  web 800: ERP order 80 of integrator 7.
constexpr const char kPedidos[] = R"sql(
INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA, NUMPEDRCA, NUMPED) VALUES
  (100, 19, 100, NULL), (200, 19, 200, 20), (500, 19, 500, 50), (800, 7, 800, NULL);
INSERT INTO QKPEDC (NUMPED, NUMPEDWEB, NUMPEDRCA, INTEGRADORA, POSICAO, NUMTRANSVENDA) VALUES
  (20, 200, 200, 19, 'L', NULL), (30, 300, 300, 19, 'F', 3000), (40, 400, 400, 19, 'F', 4000),
  (60, 600, 600, 19, 'C', 6000), (70, 700, 700, 19, 'F', NULL), (80, 800, 800, 7, 'L', NULL);
INSERT INTO QKNFSAID (NUMTRANSVENDA, NUMPED) VALUES (3000, 30), (4000, 40), (6000, 60);
INSERT INTO QKESTCOM (NUMTRANSVENDA, NUMTRANSENT) VALUES (4000, 1);
INSERT INTO QKNFCAN (NUMPED, NUMPEDRCA, NUMTRANSVENDA) VALUES (50, 500, NULL);
)sql";

class PedidoDAOTest : public ::testing::Test {
 protected:
  void SetUp() override { erp_.Sql(kPedidos); }
  ErpDeTeste erp_;
  std::shared_ptr<ConexaoDeTeste> conexao_ = std::make_shared<ConexaoDeTeste>(erp_.Conectar());
};

TEST_F(PedidoDAOTest, SituacaoPorNumeros) {
  struct Caso {
    double numped, numpedweb;
    ENumStatusPedido status;
    double numped_lido, transacao;
  };
  const Caso casos[] = {
      {0, 100, ENumStatusPedido::Aguardando_Importacao, 0, 0},
      {0, 200, ENumStatusPedido::Aguardando_Faturamento, 20, 0},
      {20, 0, ENumStatusPedido::Aguardando_Faturamento, 20, 0},
      {0, 300, ENumStatusPedido::Faturado, 30, 3000},
      {30, 300, ENumStatusPedido::Faturado, 30, 3000},
      {0, 400, ENumStatusPedido::Devolvido, 40, 4000},
      {0, 500, ENumStatusPedido::Cancelado, 50, 0},
      {0, 600, ENumStatusPedido::Cancelado, 60, 6000},
  };
  TPedidoDAO dao(conexao_);
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.numped << "/" << c.numpedweb);
    auto q = conexao_->CriarQuery();
    EXPECT_EQ(dao.ObterSituacaoPedido(*q, c.numped, c.numpedweb), c.status);
    EXPECT_EQ(q->AsFloat("NUMPED"), c.numped_lido);
    EXPECT_EQ(q->AsFloat("NUMTRANSVENDA"), c.transacao);
    EXPECT_EQ(dao.ObterSituacaoPedido(c.numped, c.numpedweb), c.status);
  }
}

TEST_F(PedidoDAOTest, SemPedido) {
  TPedidoDAO dao(conexao_);
  // Another integrator, an invoiced position without invoice, unknown numbers,
  // numbers that belong to different orders.
  for (auto [numped, web] :
       {std::pair{0.0, 800.0}, {80.0, 0.0}, {0.0, 700.0}, {0.0, 999.0}, {20.0, 300.0}}) {
    SCOPED_TRACE(::testing::Message() << numped << "/" << web);
    EXPECT_THROW(dao.ObterSituacaoPedido(numped, web), ERequisicaoSemDados);
  }
}

TEST_F(PedidoDAOTest, DesfazerVinculoEDeletar) {
  TPedidoDAO dao(conexao_);
  erp_.Sql("INSERT INTO QKPEDI (NUMPED, NUMSEQ) VALUES (20, 1), (20, 2), (30, 1)");
  dao.DefazerVinculoTemporaria(60);
  dao.DefazerVinculoTemporaria(12345);  // no such order: no error
  EXPECT_THROW(dao.ObterSituacaoPedido(0, 600), ERequisicaoSemDados);
  dao.Deletar(20, true);
  auto q = conexao_->CriarQuery();
  q->Add(
      "SELECT COUNT(*) AS N FROM QKPEDI WHERE NUMPED = 20 UNION ALL "
      "SELECT COUNT(*) FROM QKPEDC WHERE NUMPED = 20 UNION ALL "
      "SELECT COUNT(*) FROM QKPEDI WHERE NUMPED = 30");
  q->Open();
  EXPECT_EQ(q->AsInteger("N"), 0);
  q->Next();
  EXPECT_EQ(q->AsInteger("N"), 0);
  q->Next();
  EXPECT_EQ(q->AsInteger("N"), 1);
  // With the ERP order gone and no cancellation, the temporary header counts
  // again.
  EXPECT_EQ(dao.ObterSituacaoPedido(0, 200), ENumStatusPedido::Aguardando_Importacao);
}

}  // namespace
}  // namespace qk
