/*
 * Checks that with no [SERVICO] section, an empty one, or an empty SPOOL, the dump folder is spool
 * in the folder TParametrosIniciais is given.
 */
#include "config/spool_folder.h"

#include <gtest/gtest.h>

#include "config/parametros_iniciais.h"
#include "config/test_folder.h"

namespace qk {
namespace {

TEST(SpoolFolder, BesideTheExecutableWhenServicoNamesNone) {
  config::TestFolder dir;
  for (const char* servico : {"", "[SERVICO]\n", "[SERVICO]\nSPOOL=\n"}) {
    dir.Write(kArquivoDadosBanco, std::string("[BANCO]\nSERVIDOR=x\n") + servico);
    TParametrosIniciais p(dir.path());
    p.Carregar();
    EXPECT_EQ(p.PastaSpool(), dir / "spool") << servico;
  }
}

}  // namespace
}  // namespace qk
