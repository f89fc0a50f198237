/*
 * Tests the ERP tool object through a logged-in connection: parameter reads per branch, their
 * caching for the life of one connection, missing values reading as zero or empty, names passed as
 * binds, the text dump of the parameter cache, and a second session that cannot connect. Most
 * tests build their own ErpFolder database and connect through Conectar. A new connection gets a
 * new tool with an empty cache, which is how the tests see values changed in the database.
 */
#include "erp/ferramentas.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/parametros_iniciais.h"
#include "db/connection.h"
#include "db/connection_test_fixture.h"

namespace qk {
namespace {

using testing::ErpFolder;

// Builds a connection on the folder, optionally sharing a session pool, then loads the folder's
// initial parameters and logs in with them.
std::shared_ptr<TConexaoBancoDados> Conectar(const ErpFolder& erp,
                                             std::shared_ptr<db::SessionPool> pool = nullptr) {
  auto conexao = std::make_shared<TConexaoBancoDados>(erp.dir(), std::move(pool));
  TParametrosIniciais parametros(erp.dir());
  parametros.Carregar();
  conexao->EfetuarLogin(parametros);
  return conexao;
}

TEST(TQKFerramentas, ReadsEachParameterOnceAndKeepsIt) {
  ErpFolder erp;
  erp.Exec(
      "INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES"
      " ('99', 'PERC', '2.5'), ('99', 'NOMEFANTASIA', 'Loja Ágil'), ('01', 'PERC', '7')");
  auto conexao = Conectar(erp);
  TQKFerramentas& f = conexao->GetFerramenta();
  // These codes come from the folder's setup; the dump test below finds them again in the spool
  // file name "3817_12.INI…".
  EXPECT_EQ(f.CodRotina, 3817);
  EXPECT_EQ(f.CodMatricula, 12);
  // GetFerramenta hands back the same tool on each call of one connection, so its cache lasts as
  // long as the connection.
  EXPECT_EQ(&conexao->GetFerramenta(), &f);

  EXPECT_DOUBLE_EQ(f.ObterParametroDouble("PERC"), 2.5);
  EXPECT_DOUBLE_EQ(f.ObterParametroDouble("PERC", "01"), 7);
  EXPECT_DOUBLE_EQ(f.ObterParametroDouble("PERC", ""), 2.5);  // empty branch is "99"
  EXPECT_EQ(f.ObterParametroString("NOMEFANTASIA"), "Loja Ágil");

  // A text lookup of the same name is a row of its own.
  EXPECT_EQ(f.ObterParametroString("PERC"), "2.5");
  // Four rows come from these reads: PERC for "99", PERC for "01", NOMEFANTASIA, and PERC as text.
  // The lookup with the empty branch reuses the "99" row. The fifth row is USUARIOECOMMERCE, which
  // the dumps below show was read before these.
  EXPECT_EQ(f.cdsParametro132().Contagem(), 5u);

  // A second lookup is answered from the cache: no new row, same value.
  erp.Exec("UPDATE QKPARAMFILIAL SET VALOR = '9' WHERE NOME = 'PERC'");
  EXPECT_DOUBLE_EQ(f.ObterParametroDouble("PERC"), 2.5);
  EXPECT_EQ(f.ObterParametroString("PERC"), "2.5");
  EXPECT_EQ(f.cdsParametro132().Contagem(), 5u);

  // The next call reads it anew.
  auto outra = Conectar(erp);
  // A new connection has a new tool and an empty cache, so it reads the updated value 9.
  EXPECT_DOUBLE_EQ(outra->GetFerramenta().ObterParametroDouble("PERC"), 9);
}

TEST(TQKFerramentas, MissingParameterReadsAsZeroOrEmptyAndIsCached) {
  ErpFolder erp;
  auto conexao = Conectar(erp);
  TQKFerramentas& f = conexao->GetFerramenta();
  EXPECT_EQ(f.ObterParametroDouble("NAOEXISTE"), 0.0);
  EXPECT_EQ(f.ObterParametroString("NAOEXISTE"), "");
  // The NULL row just inserted is current, because a new row goes in before the current one and
  // takes its place; field 2 is VALOR, as in the dump header.
  const erp::Linha& linha = f.cdsParametro132().LinhaAtual();
  EXPECT_EQ(linha[0], "NAOEXISTE");
  EXPECT_FALSE(linha[2].has_value());
  erp.Exec("INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES ('99', 'NAOEXISTE', '3')");
  // The row inserted afterwards is never read: the cached NULL row answers.
  EXPECT_EQ(f.ObterParametroDouble("NAOEXISTE"), 0.0);
}

// The parameter name reaches the database as a bind, never as SQL text.
TEST(TQKFerramentas, ParameterNameIsNotSqlText) {
  ErpFolder erp;
  auto conexao = Conectar(erp);
  TQKFerramentas& f = conexao->GetFerramenta();
  // The whole text is compared as one name, matches no row and yields "".
  EXPECT_EQ(f.ObterParametroString("X') || (SELECT VALOR FROM QKPARAMFILIAL) || ('"), "");
  EXPECT_EQ(f.ObterParametroString("O'BRIEN"), "");
}

TEST(TQKFerramentas, DumpHoldsOneRowPerCachedParameter) {
  ErpFolder erp;
  // Named, so that the test holds where the default folder lies elsewhere.
  erp.WriteIni("sqlite:erp.db", testing::kUsuario, testing::kSenha, "[SERVICO]\r\nSPOOL=spool\r\n");
  std::filesystem::create_directory(erp.folder() / "spool");
  {
    auto conexao = Conectar(erp);
    TQKFerramentas& f = conexao->GetFerramenta();
    f.ObterParametroString("OUTRO");
    // The dump looks USUARIOECOMMERCE up again, which makes its row (the first
    // one read, now after OUTRO) current: OUTRO is dumped all the same.
  }
  // OUTRO went in before the current USUARIOECOMMERCE row, so it comes first. Its VALOR is NULL,
  // written as nothing, and its TIPO is 1 for a text lookup.
  EXPECT_EQ(erp.folder().Read("spool/3817_12.INIParametros132.csv"),
            "PARAMETRO;FILIAL;VALOR;TIPO;ID;TITULO;PORFILIAL;TEXTOAJUDA\r\n"
            "OUTRO;99;;1;0;;;\r\nUSUARIOECOMMERCE;99;12;6;0;;;\r\n");
}

TEST(TQKFerramentas, SalvarClientDataSetAppendsTheSuffixAsItIs) {
  ErpFolder erp;
  auto conexao = Conectar(erp);
  TQKFerramentas& f = conexao->GetFerramenta();
  f.ObterParametroString("A");
  // The directory argument is a prefix that is appended as it is, so "x_" gives the file
  // "x_Parametros132.csv" in the folder.
  f.SalvarClientDataSet(erp.folder() / "x_");
  EXPECT_EQ(erp.folder().Read("x_Parametros132.csv"),
            "PARAMETRO;FILIAL;VALOR;TIPO;ID;TITULO;PORFILIAL;TEXTOAJUDA\r\n"
            "A;99;;1;0;;;\r\nUSUARIOECOMMERCE;99;12;6;0;;;\r\n");
  EXPECT_THROW(f.SalvarClientDataSet(erp.folder() / "missing/x_"), config::EInOutError);
}

TEST(TQKFerramentas, SecondSessionThatCannotConnectIsAPlainFailure) {
  ErpFolder erp;
  const std::unique_ptr<db::Session> principal = db::CreateSession("sqlite:erp.db", erp.dir());
  // The tool is built on a main session of its own, with a wrong password for the second session.
  // Because the second session opens on first use, the failure appears only at the first parameter
  // read.
  TQKFerramentas f(*principal,
                   {testing::kUsuario, testing::kUsuario, "errada", "sqlite:erp.db"},
                   [&](const TDadosConexao& d) {
                     return db::OpenSession({d.Server, d.UserName, d.Password}, erp.dir(),
                                            nullptr, db::SessionRole::kTool);
                   });
  try {
    f.ObterParametroDouble("X");
    FAIL() << "no exception";
  } catch (const ExceptionTratada&) {
    FAIL() << "a handled failure";
  } catch (const Exception& e) {
    // The failure is a plain Exception, not ExceptionTratada, and it keeps the database's own
    // message text.
    EXPECT_STREQ(e.class_name(), "Exception");
    EXPECT_NE(std::string(e.what()).find("ORA-01017"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qk
