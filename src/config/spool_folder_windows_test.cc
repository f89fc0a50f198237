/*
 * Checks how TParametrosIniciais sets the dump folder on Windows: with no SPOOL value it is the
 * fixed folder; drive, UNC and rooted paths come back as written; and a bare name is joined with
 * "/" onto the folder it is given.
 */
#include "config/spool_folder.h"

#include <gtest/gtest.h>

#include "config/parametros_iniciais.h"
#include "config/test_folder.h"

namespace qk {
namespace {

TEST(SpoolFolder, TheFixedFolderWhenServicoNamesNoneAndAWindowsPathAsGiven) {
  config::TestFolder dir;
  const struct {
    const char* servico;
    std::string expected;
  } cases[] = {
      {"", "C:\\KELVORA\\SPOOL\\"},
      {"[SERVICO]\nSPOOL=\n", "C:\\KELVORA\\SPOOL\\"},
      {"[SERVICO]\nSPOOL=D:\\dumps\n", "D:\\dumps"},
      {"[SERVICO]\nSPOOL=d:/dumps\n", "d:/dumps"},
      {"[SERVICO]\nSPOOL=\\\\server\\share\\qk\n", "\\\\server\\share\\qk"},
      {"[SERVICO]\nSPOOL=\\qk\\spool\n", "\\qk\\spool"},
      {"[SERVICO]\nSPOOL=dump\n", dir.path() + "/dump"},
  };
  for (const auto& c : cases) {
    // Each case rewrites the start-up file and loads it afresh.
    dir.Write(kArquivoDadosBanco, std::string("[BANCO]\nSERVIDOR=x\n") + c.servico);
    TParametrosIniciais p(dir.path());
    p.Carregar();
    EXPECT_EQ(p.PastaSpool(), c.expected) << c.servico;
  }
}

}  // namespace
}  // namespace qk
