// The answer a query writes as it reads its rows is the answer written from
// its whole result: same text, same status, same items kept on a failure.
#include "catalog/consulta_catalogo.h"

#include <gtest/gtest.h>

#include <exception>

#include "config/parametros_iniciais.h"
#include "contract/response_writer.h"
#include "contract/types/hierarquia.h"
#include "db/connection_test_fixture.h"
#include "embedded_erp/demo_data.h"
#include "host/operation_frame.h"
#include "service/port_types.h"
#include "status/gerenciador_execao.h"

namespace qk::catalog {
namespace {

using testing::ErpFolder;

// The same call written both ways.
struct Answers {
  std::string whole;     // items kept in the result, then written
  std::string streamed;  // items written as the rows came, taken over in pieces
  size_t pieces = 0;
};

Answers Call(const PortType& pt, const char* operation, const Args& args, const std::string& dir) {
  const Operation* op = pt.find(operation);
  if (!op) throw std::logic_error(operation);
  Answers a;
  const ResultHandle whole = host::RunOperation(*op, args, {dir, nullptr, false});
  a.whole = write_response(*whole.cls, whole.object.get());
  const ResultHandle streamed = host::RunOperation(*op, args, {dir, nullptr, true});
  const ChunkedText text = write_response_text(*streamed.cls, streamed.object.get());
  a.streamed = text.Join();
  a.pieces = text.pieces().size();
  return a;
}

TEST(ConsultaCatalogo, StreamedAnswersEqualTheWholeResultWritten) {
  ErpFolder erp;  // the embedded ERP's server side, and a folder
  embedded_erp::DemoOptions demo;
  demo.path = erp.folder() / "demo.db";
  demo.products = 3000;
  demo.customers = 700;
  demo.password = testing::kSenha;
  embedded_erp::CreateDemoErp(demo, {});
  erp.WriteIni("sqlite:demo.db", testing::kUsuario, testing::kSenha);

  const int32_t z = 0;
  const struct {
    const PortType& pt;
    const char* operation;
    Args args;
    size_t min_pieces;  // the items' text spans several pieces
  } cases[] = {
      {port_type_QK_Produto(),
       "PesquisarPaginacao",
       {z, std::string(), z, z, z, z, z, int32_t{1}, int32_t{3000}, false},
       10},
      {port_type_QK_Produto(), "PesquisarEcommerce", {z, std::string("a"), z, z, z, z, z, true}, 2},
      {port_type_QK_Cliente(),
       "PesquisarPaginacao",
       {z, int32_t{1}, int32_t{700}, std::string(), false},
       2},
      {port_type_QK_Marca(), "Pesquisar", {z}, 1},
      {port_type_QK_Marca(), "Pesquisar", {int32_t{987654}}, 1},  // no data
      {port_type_QK_Produto(), "ObterTotalProdutos", {z, z, z, z, z, false}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pt.name) + "." + c.operation);
    const Answers a = Call(c.pt, c.operation, c.args, erp.dir());
    EXPECT_EQ(a.streamed, a.whole);
    EXPECT_GE(a.pieces, c.min_pieces);
  }
}

// Four brands; the third one's name is not a number.
class FalhaNaLeitura : public ::testing::Test {
 protected:
  FalhaNaLeitura() {
    erp_.Exec(
        "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES"
        " (1, '1', 'S'), (2, '2', 'S'), (3, 'x', 'S'), (4, '4', 'S')");
  }

  // Runs the brand query over `sql` through the query pattern and writes the
  // answer, with the items kept or written as read.
  template <class Ler>
  std::string Answer(bool streamed, const std::string& sql, Ler&& ler) {
    auto conexao = std::make_shared<TConexaoBancoDados>(erp_.dir(), nullptr);
    TResultadoMarca r(conexao);
    if (streamed) write_items_as_read(wire_of<TResultadoMarca>(), &r);
    try {
      TParametrosIniciais parametros(erp_.dir());
      parametros.Carregar();
      conexao->EfetuarLogin(parametros);
      Consultar(
          r, [&](Instrucao& i) { i.Linha(sql); }, ler);
    } catch (...) {
      TGerenciadorExecaoBase(&r.FStatusRetorno).TratarExecao(std::current_exception());
    }
    return write_response(wire_of<TResultadoMarca>(), &r);
  }

  ErpFolder erp_;
};

// The database failing on the third row answers -99 without any item, as
// when every row was read before the first item; a failure in reading the
// third item keeps the two before it.
TEST_F(FalhaNaLeitura, StreamedAnswerIsTheWholeResultAnswer) {
  const auto ler = [](const Linha& l, TMarca& m) {
    m.codigo_marca = l.Inteiro("CODMARCA");
    if (l.Texto("MARCA") == "x") throw Exception("Marca sem número");
    m.marca = l.Texto("MARCA");
  };
  const struct {
    const char* sql;
    const char* status;
    int items;
  } cases[] = {
      {"SELECT CODMARCA, TO_NUMBER(MARCA) AS MARCA FROM QKMARCA ORDER BY CODMARCA",
       "<Codigo>-99</Codigo><Mensagem>O erro não foi tratado. Motivo do erro: ORA-01722", 0},
      {"SELECT CODMARCA, MARCA FROM QKMARCA ORDER BY CODMARCA",
       "<Codigo>-99</Codigo><Mensagem>O erro não foi tratado. Motivo do erro: Marca sem número", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string whole = Answer(false, c.sql, ler);
    EXPECT_EQ(Answer(true, c.sql, ler), whole);
    EXPECT_NE(whole.find(std::string("<StatusRetorno>") + c.status), std::string::npos) << whole;
    size_t items = 0;
    for (size_t at = whole.find("<item>"); at != std::string::npos;
         at = whole.find("<item>", at + 1))
      ++items;
    EXPECT_EQ(items, static_cast<size_t>(c.items)) << whole;
  }
}

// The same, when the items read before the failure are past what an answer
// keeps in memory (they already lie in a temporary file): all dropped.
TEST_F(FalhaNaLeitura, StreamedAnswerDropsItemsAlreadyInAFile) {
  erp_.Exec(
      "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 15009) "
      "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) SELECT i, printf('%040d', i), 'S' FROM n");
  const auto ler = [](const Linha& l, TMarca& m) {
    m.codigo_marca = l.Inteiro("CODMARCA");
    m.marca = l.Texto("MARCA");
  };
  // Code 3 ('x') comes last but two.
  const std::string lidas = Answer(
      true, "SELECT CODMARCA, MARCA FROM QKMARCA WHERE CODMARCA <> 3 ORDER BY CODMARCA DESC", ler);
  EXPECT_GT(lidas.size(), ChunkedText::kSpillThreshold);
  const std::string sql =
      "SELECT CODMARCA, MARCA, TO_NUMBER(MARCA) AS N FROM QKMARCA ORDER BY CODMARCA DESC";
  const std::string streamed = Answer(true, sql, ler);
  EXPECT_EQ(streamed, Answer(false, sql, ler));
  EXPECT_NE(streamed.find("<StatusRetorno><Codigo>-99</Codigo>"), std::string::npos) << streamed;
  EXPECT_EQ(streamed.find("<item>"), std::string::npos) << streamed.substr(0, 2000);
}

}  // namespace
}  // namespace qk::catalog
