/*
 * Checks TParametrosIniciais against real start-up files in temporary folders and against a file
 * system whose files cannot be read. Then checks TArquivoIni's descriptor lists: their tags,
 * saving, and saving into a missing folder.
 */
#include "config/parametros_iniciais.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/arquivo_ini.h"
#include "config/test_folder.h"
#include "status/exceptions.h"

namespace qk {
namespace {

using config::TestFolder;

TEST(TParametrosIniciais, ReadsBancoWhateverTheCaseAndQuoting) {
  TestFolder dir;
  // Lower-case section and keys and CRLF endings are accepted. Blanks around '=' and around the
  // value are trimmed, and one pair of quotes is stripped while the blanks inside them stay.
  dir.Write(kArquivoDadosBanco,
            "[banco]\r\nservidor = sqlite:erp.db \r\nUsuario=\"QK\"\r\nsenha=' s3 '\r\n");
  TParametrosIniciais p(dir.path());
  p.Carregar();
  EXPECT_EQ(p.Servidor(), "sqlite:erp.db");
  EXPECT_EQ(p.Usuario(), "QK");
  EXPECT_EQ(p.Senha(), " s3 ");
}

TEST(TParametrosIniciais, MissingKeyLoadsAsEmpty) {
  TestFolder dir;
  // SENHA is absent, so it loads as empty rather than failing.
  dir.Write(kArquivoDadosBanco, "[BANCO]\nSERVIDOR=x\nUSUARIO=u\n");
  TParametrosIniciais p(dir.path());
  p.Carregar();
  EXPECT_EQ(p.Usuario(), "u");
  EXPECT_EQ(p.Senha(), "");
}

TEST(TParametrosIniciais, NoFileIsCode1) {
  TestFolder dir;
  TParametrosIniciais p(dir.path());
  try {
    p.Carregar();
    FAIL() << "no exception";
  } catch (const EArquivoInicializacaoNaoExiste& e) {
    EXPECT_EQ(e.Codigo(), 1);
  }
}

TEST(TParametrosIniciais, AFolderOfThatNameIsNoFile) {
  TestFolder dir;
  // A folder has no stamp, so it counts as no file at all.
  std::filesystem::create_directory(dir / kArquivoDadosBanco);
  TParametrosIniciais p(dir.path());
  EXPECT_THROW(p.Carregar(), EArquivoInicializacaoNaoExiste);
}

// The file is looked for beside the executable, never in the working
// directory.
TEST(TParametrosIniciais, FileInWorkingDirectoryOnlyIsNotFound) {
  // Reads /proc/self/exe, so this test needs a system that provides it.
  const std::string exe_dir =
      std::filesystem::canonical("/proc/self/exe").parent_path().string();
  ASSERT_FALSE(std::filesystem::exists(exe_dir + "/" + kArquivoDadosBanco))
      << "a start-up file lies beside the test executable";
  TestFolder cwd;
  cwd.Write(kArquivoDadosBanco, "[BANCO]\nSERVIDOR=x\nUSUARIO=u\nSENHA=p\n");
  const auto old = std::filesystem::current_path();
  // Restored at the end. EXPECT_THROW does not return early, so the working directory is put back
  // even when it fails.
  std::filesystem::current_path(cwd.path());
  TParametrosIniciais p(exe_dir);
  EXPECT_THROW(p.Carregar(), EArquivoInicializacaoNaoExiste);
  std::filesystem::current_path(old);
}

// A file that exists but cannot be read.
class UnreadableFiles final : public config::FileSystem {
 public:
  // With only FileExists overridden, the default Stamp gives an unknown stamp, so the file counts
  // as existing and is read on every call.
  bool FileExists(const std::string&) const override { return true; }
  std::string ReadFile(const std::string& path) const override {
    throw config::EInOutError("Cannot open file \"" + path + "\". Permission denied");
  }
  void WriteFile(const std::string&, const std::string&) const override {}
};

TEST(TParametrosIniciais, UnreadableFileIsAPlainFailure) {
  const UnreadableFiles fs;
  TParametrosIniciais p("/opt/qk", fs);
  try {
    p.Carregar();
    FAIL() << "no exception";
  } catch (const ExceptionTratada&) {
    FAIL() << "a handled failure";
  } catch (const Exception& e) {
    // Carregar wraps the EInOutError in a plain Exception with the same message; the path shows
    // JoinPath adding the '/'.
    EXPECT_STREQ(e.class_name(), "Exception");
    EXPECT_STREQ(e.what(), "Cannot open file \"/opt/qk/Arquivo_Dados_Banco.ini\". Permission denied");
  }
}

// Without [SERVICO] SPOOL the folder is the platform's own: see the
// spool_folder tests.
TEST(TParametrosIniciais, SpoolFolderFromServico) {
  TestFolder dir;
  // An absolute SPOOL is kept as written; a quoted relative one, under lower-case names, lands
  // inside the executable's folder.
  const struct {
    std::string servico;
    std::string expected;
  } cases[] = {
      {"[SERVICO]\nSPOOL=/var/spool/qk\n", "/var/spool/qk"},
      {"[servico]\nspool=\"dump\"\n", dir / "dump"},
  };
  for (const auto& c : cases) {
    dir.Write(kArquivoDadosBanco, "[BANCO]\nSERVIDOR=x\n" + c.servico);
    TParametrosIniciais p(dir.path());
    p.Carregar();
    EXPECT_EQ(p.PastaSpool(), c.expected) << c.servico;
  }
  // A folder too long to be read whole is no folder to write into.
  dir.Write(kArquivoDadosBanco, "[BANCO]\nSERVIDOR=x\n[SERVICO]\nSPOOL=/" + std::string(2100, 'd'));
  TParametrosIniciais p(dir.path());
  EXPECT_THROW(p.Carregar(), Exception);
}

// Builds a descriptor with only the fields the list reader and writer use.
TCampoInicializavel Campo(const char* sessao, const char* nome, int32_t tag, const char* valor = "") {
  TCampoInicializavel c;
  c.Sessao = sessao;
  c.Nome = nome;
  c.Tag = tag;
  c.Valor = valor;
  return c;
}

TEST(TArquivoIni, ListWithAGapInItsTagsIsMalformed) {
  TestFolder dir;
  dir.Write("a.ini", "[S]\nK=v\n");
  TCampoInicializavel k = Campo("S", "K", 1);
  // The only tag is 1, not 0, so the list is malformed.
  EXPECT_THROW(TArquivoIni().LerLista({{1, &k}}, "a.ini", dir.path()), EListError);
}

TEST(TArquivoIni, SaveThenReadBack) {
  TestFolder dir;
  dir.Write("a.ini", "[BANCO]\r\nSERVIDOR=old\r\n[OUTRA]\r\nX=1\r\n");
  TCampoInicializavel servidor = Campo("BANCO", "SERVIDOR", 0, "novo");
  TCampoInicializavel senha = Campo("BANCO", "SENHA", 1, "p");
  // Saving rewrites only its own keys; the [OUTRA] section and its CRLF lines stay as they were.
  TArquivoIni().SalvarLista({{0, &servidor}, {1, &senha}}, "a.ini", dir.path());
  servidor.Valor = senha.Valor = "";
  TArquivoIni().LerLista({{0, &servidor}, {1, &senha}}, "a.ini", dir.path());
  EXPECT_EQ(servidor.Valor, "novo");
  EXPECT_EQ(senha.Valor, "p");
  EXPECT_NE(dir.Read("a.ini").find("[OUTRA]\r\nX=1\r\n"), std::string::npos);
}

TEST(TArquivoIni, SaveIntoMissingFolderFails) {
  TestFolder dir;
  TCampoInicializavel k = Campo("S", "K", 0, "v");
  try {
    // The folder does not exist, so the write fails with an EInOutError naming the full path.
    TArquivoIni().SalvarLista({{0, &k}}, "a.ini", dir / "missing");
    FAIL() << "no exception";
  } catch (const config::EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + (dir / "missing") + "/a.ini");
  }
}

}  // namespace
}  // namespace qk
