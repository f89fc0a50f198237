// Web order intake end to end: header, items, confirmation through the
// ERP's import, the ERP's own steps, and cancellation.
#include <string>
#include <vector>

#include "orders_fixture.h"

namespace qk::orders_test {
namespace {

// Each test gets its own OrdersService, so the ERP copy it writes to starts from the fixture's
// rows.
class PedidoTest : public ::testing::Test {
 protected:
  // Header and two items of `web`, confirmed.
  void PedidoImportado(const std::string& web) {
    // The items are product 1001 ×2 at 50.25 (sequence 1) and 1002 ×1 at 30 (sequence 2), given as
    // web number, product, quantity, price, sequence. Orders imported in turn take ERP numbers
    // from 1000 up, QKCONSUM's next order number.
    service_.Verificar({
        {"InserirCabecalhoPedido", Cabecalho(std::stod(web)), 0},
        {"InserirItemPedido", "[" + web + ",1001,2,50.25,1]", 0},
        {"InserirItemPedido", "[" + web + ",1002,1,30,2]", 0},
        {"ConfirmarPedido", "[" + web + "]", 0},
    });
  }
  // A failed ASSERT returns from this helper only; the test goes on, with the failure and the
  // tool's stderr recorded.
  void Erp(const std::vector<std::string>& args) {
    const auto r = service_.Erp(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
  OrdersService service_;
};

TEST_F(PedidoTest, CicloDeVida) {
  // The item at sequence 3 with quantity -1 is accepted at intake. Product 1002 at sequence 1 is
  // refused with 23 because sequence 1 is taken, so the order holds items 1 and 3.
  service_.Verificar({
      {"InserirCabecalhoPedido", Cabecalho(1234567), 0, "OK"},
      {"InserirItemPedido", "[1234567,1001,2,50.25,1]", 0},
      {"InserirItemPedido", "[1234567,1001,-1,50.25,3]", 0},
      {"InserirItemPedido", "[1234567,1002,1,30,1]", 23,
       "Esta operação \"inserir item do pedido\" foi realizada anteriormente."},
  });
  // Seller 50 comes from branch 99's USUARIOECOMMERCE parameter, and charge BK and plan 1 from
  // customer 500. The opening date and the 10.5 discount come from the header, other expenses are
  // 0 on this operation, and the last column is 1 when DATA is today at midnight.
  EXPECT_EQ(service_.Linhas("SELECT NUMPEDCLI, NUMPEDRCA, CODFILIAL, CODFILIALNF, CODCLI, CODUSUR, "
                            "CODCOB, CODPLPAG, IMPORTADO, TIPOINTEGRACAO, DTABERTURAPEDPALM, "
                            "VLDESCONTOCUPOM, VLDESCONTOFINANCEIRO, OBSINTEGRACAO1, CONDVENDA, "
                            "VALIDARNIVELVENDA, VLOUTRASDESP, DATA = date('now','localtime') || "
                            "' 00:00:00' FROM QKPEDCTEMP"),
            "1234567|1234567|1|1|500|50|BK|1|N|W|2024-05-10 14:30:00|10.5|10.5|"
            "IMPORTAÇÃO SERVIÇOS E-COMMERCE|1|N|0|1");
  // Items carry the header's customer, seller and day.
  EXPECT_EQ(service_.Linhas("SELECT I.NUMSEQ, I.QT, I.CODAUXILIAR, I.CODCLI, I.CODUSUR, "
                            "I.DATA = C.DATA FROM QKPEDITEMP I, QKPEDCTEMP C "
                            "WHERE C.NUMPEDWEB = I.NUMPEDWEB ORDER BY I.NUMSEQ"),
            "1|2|~|500|50|1; 3|-1|~|500|50|1");

  // The ERP refuses the item of quantity -1: nothing reaches the ERP, the
  // order may be confirmed again.
  service_.Verificar({{"ConfirmarPedido", "[1234567]", 0}});
  // The confirmation still answers 0: the refusal is written on the item as CODRETORNO 24, and
  // item 1 keeps NULL.
  EXPECT_EQ(service_.Linhas("SELECT COUNT(*) FROM QKPEDC"), "0");
  EXPECT_EQ(service_.Linhas("SELECT NUMSEQ, CODRETORNO FROM QKPEDITEMP ORDER BY NUMSEQ"),
            "1|~; 3|24");
  // Removing the refused item is what lets the next confirmation import the order.
  service_.Sql("DELETE FROM QKPEDITEMP WHERE NUMSEQ = 3");

  // Once imported, the order refuses confirmation and new items with 21, and a second header with
  // 23.
  service_.Verificar({
      {"ConfirmarPedido", "[1234567]", 0},
      {"ConfirmarPedido", "[1234567]", 21, "Pedido em situação inválida para a operação."},
      {"InserirItemPedido", "[1234567,1002,1,30,2]", 21},
      {"InserirCabecalhoPedido", Cabecalho(1234567), 23,
       "Esta operação \"inserir pedido\" foi realizada anteriormente."},
  });
  // NUMPED 1000 is QKCONSUM's next order number. VLTOTAL 116 is the only item left, 2 × 50.25 =
  // 100.5, plus the header's freight of 15.5.
  EXPECT_EQ(service_.Linhas("SELECT NUMPED, NUMPEDWEB, NUMPEDRCA, INTEGRADORA, POSICAO, CODUSUR, "
                            "VLTOTAL FROM QKPEDC"),
            "1000|1234567|1234567|19|L|50|116");
  // The temporary header is marked imported and points to the ERP order it became.
  EXPECT_EQ(service_.Linhas("SELECT NUMPED, IMPORTADO, CODRETORNO FROM QKPEDCTEMP"), "1000|S|1");
  EXPECT_EQ(service_.Linhas("SELECT CODPROD, QT, PVENDA FROM QKPEDI ORDER BY NUMSEQ"),
            "1001|2|50.25");

  // Cancelled before invoicing: the cancellation copies the order, the
  // order goes.
  service_.Verificar({
      {"CancelarPedido", R"([0,1234567,"  desistiu "])", 0},
      {"CancelarPedido", R"([0,1234567,"de novo"])", 21},
      {"CancelarPedido", R"([1000,0,"de novo"])", 21},
  });
  // The first argument is the ERP order number, 0 when cancelling by web number. The reason is
  // stored untrimmed, and after one cancellation both ways of naming the order answer 21.
  EXPECT_EQ(service_.Linhas("SELECT NUMPED, NUMPEDRCA, CODROTINA, CODFUNCCANC, MOTIVO, DESCRICAO, "
                            "VLTOTAL FROM QKNFCAN"),
            "1000|1234567|3817|50|  desistiu |Cancelamento vindo do e-commerce.|116");
  EXPECT_EQ(service_.Linhas("SELECT NUMPED, CODPROD, MOTIVO FROM QKNFCANITEM"),
            "1000|1001|  desistiu ");
  // Cancelling before invoicing deletes the order and its items, leaving only the copies in
  // QKNFCAN and QKNFCANITEM.
  EXPECT_EQ(service_.Linhas("SELECT (SELECT COUNT(*) FROM QKPEDC), (SELECT COUNT(*) FROM QKPEDI)"),
            "0|0");
}

// Orders 2001, 3001, 4001 and 5001 are imported in that order and become ERP orders 1000 to 1003,
// which is why the refusal for 3001 names order 1001.
TEST_F(PedidoTest, CancelamentoDeNotaPeloErp) {
  PedidoImportado("2001");
  PedidoImportado("3001");
  PedidoImportado("4001");
  PedidoImportado("5001");
  Erp({"invoice", "--pedido-web", "2001"});
  Erp({"invoice", "--pedido-web", "3001"});
  Erp({"dispatch", "--pedido-web", "3001", "--codigo-postagem", "OB123BR"});
  Erp({"invoice", "--pedido-web", "4001"});
  Erp({"return", "--pedido-web", "4001"});
  Erp({"invoice", "--pedido-web", "5001"});
  Erp({"dispatch", "--pedido-web", "5001"});
  Erp({"deliver", "--pedido-web", "5001"});
  // The ERP tool refuses to deliver an order that was never dispatched and to invoice one already
  // invoiced.
  EXPECT_NE(service_.Erp({"deliver", "--pedido-web", "2001"}).exit_code, 0);
  EXPECT_NE(service_.Erp({"invoice", "--pedido-web", "2001"}).exit_code, 0);

  // Dispatched and delivered orders answer 22 and the returned one 21. Order 2001, invoiced only,
  // is cancelled by both its numbers at once.
  service_.Verificar({
      {"CancelarPedido", R"([0,3001,"atraso"])", 22,
       "A operação de cancelamento não foi realizada. Motivos: O pedido 1001 já foi despachado."},
      {"CancelarPedido", R"([0,5001,"atraso"])", 22},
      {"CancelarPedido", R"([0,4001,"atraso"])", 21},
      {"CancelarPedido", R"([1000,2001,"endereço errado"])", 0},
      {"CancelarPedido", R"([1000,2001,"de novo"])", 21},
  });
  // After invoicing, the order stays in position C and its invoice gets a cancellation date,
  // unlike the deletion before invoicing.
  EXPECT_EQ(service_.Linhas("SELECT POSICAO FROM QKPEDC WHERE NUMPED = 1000"), "C");
  EXPECT_EQ(service_.Linhas("SELECT DTCANCEL IS NOT NULL FROM QKNFSAID WHERE NUMPED = 1000"), "1");
  // NUMTRANSVENDA 5000 is QKCONSUM's next sale transaction. This path writes routine 1305 and
  // employee 99, where cancelling before invoicing writes 3817 and 50.
  EXPECT_EQ(service_.Linhas("SELECT NUMPEDRCA, NUMTRANSVENDA, CODROTINA, CODFUNCCANC, MOTIVO "
                            "FROM QKNFCAN"),
            "2001|5000|1305|99|endereço errado");
  // Both items of order 2001 are copied, and the refused cancellations left no rows.
  EXPECT_EQ(service_.Linhas("SELECT COUNT(*) FROM QKNFCANITEM"), "2");
}

// Every check of the header, item, confirmation and cancellation, in the
// order the operations make them.
TEST_F(PedidoTest, Recusas) {
  // These temporary headers are written directly, one without a customer and one without a seller,
  // so that an item sent for either fails with -99.
  service_.Sql(
      "INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA, NUMPEDRCA, CODCLI, CODUSUR) "
      "VALUES (8001, 19, 8001, 0, 50), (8002, 19, 8002, 500, 0)");
  // The header's checks run as listed: web number, branch, customer, then the customer's charge,
  // plan and QKPRACA. Each missing one answers 27 and each unknown one 24, and customer 500 sent
  // with customer 501's web code is refused too.
  service_.Verificar({
      {"InserirCabecalhoPedido", Cabecalho(0), 19,
       "É obrigatório informar o parâmetro \"numero pedido e-commerce\"."},
      {"InserirCabecalhoPedido", Cabecalho(7001, ""), 19},
      {"InserirCabecalhoPedido", Cabecalho(7001, "9"), 24, "Filial não cadastrado(a)."},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 0, 0), 19},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 999), 24, "Cliente não cadastrado(a)."},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 500, 9000501), 24},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 501), 27,
       "O campo \"código da cobrança\" não foi informado, ele é obrigatório."},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 502), 27},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 503), 27},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 504), 24, "Cobrança não cadastrado(a)."},
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 505), 24},
      {"InserirItemPedido", "[7001,1001,1,10,1]", 7},
      {"ConfirmarPedido", "[0]", 13},
      {"ConfirmarPedido", "[7001]", 24, "Cabeçalho pedido temporário não cadastrado(a)."},
      {"CancelarPedido", R"([0,0,""])", 13},
      {"CancelarPedido", R"([0,7001," \t "])", 19,
       "É obrigatório informar o parâmetro \"Motivo do Cancelamento\"."},
      {"CancelarPedido", R"([0,7001,"x"])", 7},
      // By its web code, the customer's ERP code is written.
      {"InserirCabecalhoPedido", Cabecalho(7001, "1", 0, 9000500), 0},
      {"ConfirmarPedido", "[7001]", 26, "O pedido não possui item vinculado."},
      {"InserirItemPedido", "[7001,0,1,10,1]", 19},
      {"InserirItemPedido", "[7001,1001,0,10,1]", 19},
      {"InserirItemPedido", "[7001,1001,1,0,1]", 19},
      {"InserirItemPedido", "[7001,1001,1,10,0]", 19},
      {"InserirItemPedido", "[7001,1001,1,10,4]", 0},
      {"InserirItemPedido", "[7001,1001,1,10,0]", 23},
      {"InserirItemPedido", "[8001,1001,1,10,1]", -99},
      {"InserirItemPedido", "[8002,1001,1,10,1]", -99},
      {"CancelarPedido", R"([0,7001,"x"])", 21},
  });
  // The header given only web code 9000500 was stored with customer 500's ERP code. Earlier in the
  // list, the item at sequence 0 answers 19 on an order without items and 23 once sequence 4
  // exists.
  EXPECT_EQ(service_.Linhas("SELECT CODCLI FROM QKPEDCTEMP WHERE NUMPEDWEB = 7001"), "500");
  // A seller parameter naming no row of QKUSUARI answers 24. With the parameter gone, both header
  // and confirmation answer 20.
  service_.Sql("UPDATE QKPARAMFILIAL SET VALOR = '77' WHERE NOME = 'USUARIOECOMMERCE'");
  service_.Verificar(
      {{"InserirCabecalhoPedido", Cabecalho(7002), 24, "Usuário não cadastrado(a)."}});
  service_.Sql("DELETE FROM QKPARAMFILIAL WHERE NOME = 'USUARIOECOMMERCE'");
  service_.Verificar(
      {{"InserirCabecalhoPedido", Cabecalho(7002), 20}, {"ConfirmarPedido", "[7001]", 20}});
}

// A header sent again before import is rewritten by its key: another branch
// moves the order; empty texts keep what was stored; the other expenses
// count only on the first send.
TEST_F(PedidoTest, ReenvioDoCabecalho) {
  // The second send moves the order to branch 2 and rewrites freight and date. It keeps OBS1
  // because its text is empty and ignores the other expenses of 99.
  service_.Verificar({
      {"InserirCabecalhoPedidoComOutrasDespesas",
       R"([6001,"1",500,"2024-05-10T14:30:00","Portão azul","",15.5,"",0,"","","0",7.25])", 0},
      {"InserirCabecalhoPedidoComOutrasDespesas",
       R"([6001,"2",500,"2024-05-11T09:00:00","","fundos",20,"",0,"","","0",99])", 0},
  });
  EXPECT_EQ(service_.Linhas("SELECT CODFILIAL, CODFILIALNF, OBS1, OBS2, VLFRETE, VLOUTRASDESP, "
                            "DTABERTURAPEDPALM FROM QKPEDCTEMP"),
            "2|2|Portão azul|fundos|20|7.25|2024-05-11 09:00:00");
}

// An order whose invoice the ERP cancelled may be sent again: the old ERP
// order lets go of the web number and the header is rewritten, together.
TEST_F(PedidoTest, ReenvioDePedidoCancelado) {
  // Order 2001 becomes ERP order 1000, is invoiced, then cancelled, which leaves it cancelled
  // while still holding web number 2001.
  PedidoImportado("2001");
  Erp({"invoice", "--pedido-web", "2001"});
  service_.Verificar({{"CancelarPedido", R"([0,2001,"troca"])", 0}});

  // A failing rewrite leaves the old order linked.
  service_.Sql(
      "CREATE TRIGGER falha BEFORE UPDATE ON QKPEDCTEMP "
      "BEGIN SELECT RAISE(ABORT, 'ORA-20999: falha de teste'); END;");
  // The trigger aborts the header's rewrite, and the release of the web number on QKPEDC is undone
  // with it.
  service_.Verificar({{"InserirCabecalhoPedido", Cabecalho(2001, "2"), -99}});
  EXPECT_EQ(service_.Linhas("SELECT NUMPEDWEB, NUMPEDRCA FROM QKPEDC WHERE NUMPED = 1000"),
            "2001|2001");

  service_.Sql("DROP TRIGGER falha");
  // Without the trigger the rewrite answers 0: order 1000's NUMPEDWEB, NUMPEDCLI and NUMPEDRCA
  // become 0, and the header now carries branch 2.
  service_.Verificar({{"InserirCabecalhoPedido", Cabecalho(2001, "2"), 0}});
  EXPECT_EQ(
      service_.Linhas("SELECT NUMPEDWEB, NUMPEDCLI, NUMPEDRCA FROM QKPEDC WHERE NUMPED = 1000"),
      "0|0|0");
  EXPECT_EQ(service_.Linhas("SELECT CODFILIAL FROM QKPEDCTEMP"), "2");
}

// Cancelling before invoicing is all or nothing.
TEST_F(PedidoTest, CancelamentoQueFalhaNaoDeixaNadaPelaMetade) {
  PedidoImportado("2001");
  // Aborting the order's deletion must undo the cancellation's other writes, so no copies are left
  // and both items and the order remain.
  service_.Sql(
      "CREATE TRIGGER falha BEFORE DELETE ON QKPEDC "
      "BEGIN SELECT RAISE(ABORT, 'ORA-20999: falha de teste'); END;");
  service_.Verificar({{"CancelarPedido", R"([0,2001,"troca"])", -99}});
  EXPECT_EQ(service_.Linhas("SELECT (SELECT COUNT(*) FROM QKNFCAN), (SELECT COUNT(*) FROM "
                            "QKNFCANITEM), (SELECT COUNT(*) FROM QKPEDI), (SELECT COUNT(*) FROM "
                            "QKPEDC)"),
            "0|0|2|1");
  service_.Sql("DROP TRIGGER falha");
  // Once deletion works, the same call writes one cancellation and copies of both items, then
  // removes the order and its items.
  service_.Verificar({{"CancelarPedido", R"([0,2001,"troca"])", 0}});
  EXPECT_EQ(service_.Linhas("SELECT (SELECT COUNT(*) FROM QKNFCAN), (SELECT COUNT(*) FROM "
                            "QKNFCANITEM), (SELECT COUNT(*) FROM QKPEDI), (SELECT COUNT(*) FROM "
                            "QKPEDC)"),
            "1|2|0|0");
}

}  // namespace
}  // namespace qk::orders_test
