/*
 * Tests RunOperation on an ErpFolder, in CGI mode (no pool, a login per call) and serve mode (a
 * SessionPool), through kModes. StatusOperation makes an operation whose result is a bare
 * TRequisicao, so only Codigo and Mensagem are checked, and whose work lambda can record that it
 * ran. The cases cover login failures and their codes, a missing start-up file, the order of
 * argument checks, success, when and where the tool dump is written, and how long a result that
 * holds the connection keeps its pooled session.
 */
#include "host/operation_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "db/connection.h"
#include "db/connection_test_fixture.h"
#include "db/session_pool.h"
#include "erp/ferramentas.h"
#include "status/exceptions.h"

namespace qk::host {
namespace {

using qk::testing::ErpFolder;

// An operation answering a bare status record; `work` is its step 3c.
Operation StatusOperation(std::function<void(const ConnectionRef&)> work,
                          std::function<void(const Args&)> check = nullptr) {
  Operation op;
  op.name = "Teste";
  // r serves both as the kept object and as the status record the test reads back.
  op.create_result = [](const ConnectionRef&) {
    auto r = std::make_shared<TRequisicao>();
    return ResultHandle{nullptr, r, r.get()};
  };
  op.check = std::move(check);
  op.work = [work = std::move(work)](ResultHandle&, const ConnectionRef& c, const Args&) {
    work(c);
  };
  return op;
}

struct Mode {
  const char* name;
  bool pooled;
};
const Mode kModes[] = {{"cgi", false}, {"serve", true}};

CallEnvironment Environment(const ErpFolder& erp, bool pooled) {
  // Serve mode gets a new pool on each call, so sessions are not shared between folders.
  return {erp.dir(), pooled ? std::make_shared<db::SessionPool>() : nullptr};
}

TEST(OperationFrame, LoginFailuresEndInTheStatusRecordAndSkipTheWork) {
  const struct {
    const char* name;
    std::string servidor, usuario, senha;
    int32_t codigo;
    std::string mensagem;  // prefix
  } cases[] = {
      {"all empty", "", "", "", 3, "O servidor não foi informado."},
      {"user and password empty", "sqlite:erp.db", "", "", 4,
       "O usuário do banco não foi informado."},
      {"server and password empty", "", qk::testing::kUsuario, "", 3, "O servidor não foi informado."},
      {"password empty", "sqlite:erp.db", qk::testing::kUsuario, "", 5,
       "A senha do banco não foi informada."},
      {"wrong password", "sqlite:erp.db", qk::testing::kUsuario, "errada", 6,
       "Login incorreto no banco de dados! Motivo: Usuario/senha inválida."},
      {"unknown user", "sqlite:erp.db", "NINGUEM", "x", 6,
       "Login incorreto no banco de dados! Motivo: Usuario/senha inválida."},
      {"missing database file", "sqlite:nao_existe.db", qk::testing::kUsuario, qk::testing::kSenha, -99,
       "O erro não foi tratado. Motivo do erro: Login incorreto no banco de dados! Erro:\r\n"},
  };
  // The expected codes show the order of checks: an empty server is 3 before the user (4) and
  // password (5) are looked at, and a rejected login is 6. A login that fails for another reason,
  // such as a missing database file, ends in the generic -99 message.
  for (const Mode& mode : kModes) {
    ErpFolder erp;
    const CallEnvironment env = Environment(erp, mode.pooled);
    // The start-up file is rewritten between cases in the same folder and, in serve mode, the same
    // pool, so every case also proves that the changed file is read anew.
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mode.name) + ": " + c.name);
      erp.WriteIni(c.servidor, c.usuario, c.senha);
      bool worked = false;
      const ResultHandle r =
          RunOperation(StatusOperation([&](const ConnectionRef&) { worked = true; }), {}, env);
      EXPECT_FALSE(worked);
      EXPECT_EQ(r.status->Codigo, c.codigo);
      EXPECT_EQ(r.status->Mensagem.substr(0, c.mensagem.size()), c.mensagem);
      // Only for -99 must the message also carry the exception's class and a stack trace marker.
      if (c.codigo == -99) {
        EXPECT_NE(r.status->Mensagem.find(" (Classe tipo: Exception) \rStackTrace: "),
                  std::string::npos);
      }
      // Never a password in what the caller sees.
      EXPECT_EQ(r.status->Mensagem.find(qk::testing::kSenha), std::string::npos);
    }
  }
}

TEST(OperationFrame, NoStartUpFileIsCode1) {
  ErpFolder erp;
  std::remove((erp.dir() + "/" + kArquivoDadosBanco).c_str());
  const ResultHandle r =
      RunOperation(StatusOperation([](const ConnectionRef&) {}), {}, Environment(erp, false));
  EXPECT_EQ(r.status->Codigo, 1);
  EXPECT_EQ(r.status->Mensagem, "O arquivo de inicialização não existe.");
}

TEST(OperationFrame, ArgumentChecksRunBeforeTheStartUpFile) {
  ErpFolder erp;
  std::remove((erp.dir() + "/" + kArquivoDadosBanco).c_str());
  // The start-up file is gone here too, yet the code is 13 from the check rather than 1, so check
  // runs before Carregar.
  const ResultHandle r = RunOperation(
      StatusOperation([](const ConnectionRef&) {},
                      [](const Args&) { throw EFiltroUmParametroEntradaObrigatorio(); }),
      {}, Environment(erp, false));
  EXPECT_EQ(r.status->Codigo, 13);
}

TEST(OperationFrame, SuccessAnswersZeroAndOK) {
  for (const Mode& mode : kModes) {
    ErpFolder erp;
    const ResultHandle r = RunOperation(StatusOperation([](const ConnectionRef& c) {
                                          ScopedQuery q(*c);
                                          q->Add("SELECT 1 AS X FROM DUAL");
                                          q->Open();
                                        }),
                                        {}, Environment(erp, mode.pooled));
    EXPECT_EQ(r.status->Codigo, 0) << mode.name << ": " << r.status->Mensagem;
    EXPECT_EQ(r.status->Mensagem, "OK");
  }
}

const char kDumpHeader[] = "PARAMETRO;FILIAL;VALOR;TIPO;ID;TITULO;PORFILIAL;TEXTOAJUDA\r\n";

// The connection of an operation that used the ERP tool dies when the frame
// lets it go, inside the guarded region, and writes the dump then.
TEST(OperationFrame, ToolDumpIsWrittenWhenTheCallEnds) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ErpFolder erp;
    // Named, so that the test holds where the default folder lies elsewhere.
    erp.WriteIni("sqlite:erp.db", qk::testing::kUsuario, qk::testing::kSenha,
                 "[SERVICO]\r\nSPOOL=spool\r\n");
    std::filesystem::create_directory(erp.folder() / "spool");
    const ResultHandle r = RunOperation(
        StatusOperation([](const ConnectionRef& c) { c->GetFerramenta(); }), {},
        Environment(erp, mode.pooled));
    EXPECT_EQ(r.status->Codigo, 0) << r.status->Mensagem;
    // Only the parameters dump appears, holding one USUARIOECOMMERCE row; the two permission dumps
    // must be absent.
    EXPECT_EQ(erp.folder().Read("spool/3817_12.INIParametros132.csv"),
              std::string(kDumpHeader) + "USUARIOECOMMERCE;99;12;6;0;;;\r\n");
    EXPECT_FALSE(erp.folder().Exists("spool/3817_12.INIPermissao530.csv"));
    EXPECT_FALSE(erp.folder().Exists("spool/3817_12.INIPermissao131.csv"));
  }
}

TEST(OperationFrame, SpoolFromTheStartUpFile) {
  ErpFolder erp;
  std::filesystem::create_directory(erp.folder() / "dumps");
  // Section and key are lower case, so they are matched without regard to case, and the default
  // spool folder is not created.
  erp.WriteIni("sqlite:erp.db", qk::testing::kUsuario, qk::testing::kSenha, "[servico]\r\nspool=dumps\r\n");
  RunOperation(StatusOperation([](const ConnectionRef& c) { c->GetFerramenta(); }), {},
               Environment(erp, false));
  EXPECT_TRUE(erp.folder().Exists("dumps/3817_12.INIParametros132.csv"));
  EXPECT_FALSE(erp.folder().Exists("spool"));
}

// A dump that cannot be written does not turn the call into a failure; it is
// reported on standard error.
TEST(OperationFrame, MissingSpoolFolderKeepsASuccessfulStatus) {
  ErpFolder erp;
  ::testing::internal::CaptureStderr();
  const ResultHandle r =
      RunOperation(StatusOperation([](const ConnectionRef& c) { c->GetFerramenta(); }), {},
                   Environment(erp, false));
  // The dump failure appears only on standard error, naming the file; the status stays 0 and "OK".
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.status->Codigo, 0) << r.status->Mensagem;
  EXPECT_EQ(r.status->Mensagem, "OK");
  EXPECT_NE(err.find("3817_12.INIParametros132.csv"), std::string::npos) << err;
}

TEST(OperationFrame, AQueryOperationWritesNoDump) {
  ErpFolder erp;
  std::filesystem::create_directory(erp.folder() / "spool");
  RunOperation(StatusOperation([](const ConnectionRef& c) {
                 ScopedQuery q(*c);
                 q->Add("SELECT 1 AS X FROM DUAL");
                 q->Open();
               }),
               {}, Environment(erp, false));
  // A connection that never fetched the tool leaves the spool folder empty.
  EXPECT_TRUE(std::filesystem::is_empty(erp.folder() / "spool"));
}

TEST(OperationFrame, MissingEcommerceUserParameterIsCode20) {
  ErpFolder erp;
  // With QKPARAMFILIAL emptied, GetFerramenta fails inside the guarded region and the status is
  // 20.
  erp.Exec("DELETE FROM QKPARAMFILIAL");
  const ResultHandle r =
      RunOperation(StatusOperation([](const ConnectionRef& c) { c->GetFerramenta(); }), {},
                   Environment(erp, false));
  EXPECT_EQ(r.status->Codigo, 20);
}

// A result that holds the connection keeps its session until the result goes
// (after the response); only then does serve get the session back.
TEST(OperationFrame, AResultHoldingTheConnectionKeepsItsSession) {
  ErpFolder erp;
  const CallEnvironment env = Environment(erp, true);
  Operation op = StatusOperation([](const ConnectionRef&) {});
  op.create_result = [](const ConnectionRef& c) {
    struct Holder {
      ConnectionRef conexao;
      TRequisicao status;
    };
    // The Holder shares the connection, so the frame's reset does not release the session. The
    // pool stays at 0 idle until r leaves scope at the brace, then holds 1.
    auto h = std::make_shared<Holder>(Holder{c, {}});
    return ResultHandle{nullptr, h, &h->status};
  };
  {
    const ResultHandle r = RunOperation(op, {}, env);
    EXPECT_EQ(r.status->Codigo, 0);
    EXPECT_EQ(env.pool->IdleCount(), 0u);
  }
  EXPECT_EQ(env.pool->IdleCount(), 1u);
}

}  // namespace
}  // namespace qk::host
