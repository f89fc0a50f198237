// `ecommerce_qk check` as an administrator runs it: the executable beside its
// start-up file, on a copy of the catalogue's fixture ERP, healthy and with a
// column and a procedure dropped. CTest runs it on both database paths: on
// the Oracle one each statement is described by the client library
// (OCI_DESCRIBE_ONLY) instead of prepared by SQLite.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog_fixture.h"
#include "support/erp_fixture.h"
#include "support/service.h"

namespace qk {
namespace {

testing::ProcessResult RunCheck(const testing::ServiceDir& dir) {
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  options.env.erase("GATEWAY_INTERFACE");
  options.env.erase("REQUEST_METHOD");
  return testing::Run({dir.exe(), "check"}, options);
}

TEST(CheckCommand, ListsWhatTheDatabaseLacks) {
  const testing::ServiceDir dir;
  const std::string erp = dir.path() + "/erp.db";
  std::filesystem::copy_file(catalog_test::Fixture().path(), erp);
  dir.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha);

  const testing::ProcessResult healthy = RunCheck(dir);
  EXPECT_EQ(healthy.exit_code, 0) << healthy.out << healthy.err;
  EXPECT_NE(healthy.out.find("Nothing missing.\n"), std::string::npos) << healthy.out;
  // The database's facts, as either path reads them from the same file.
  for (const char* line : {"\n  character set: AL32UTF8\n", "\n  length semantics: BYTE\n",
                           " (offset +00:00)\n", "\n    NLS_NUMERIC_CHARACTERS = .,\n",
                           "\n    NLS_DATE_FORMAT = YYYY-MM-DD HH24:MI:SS\n"}) {
    EXPECT_NE(healthy.out.find(line), std::string::npos) << line << "\n" << healthy.out;
  }

  testing::ExecSql(erp,
                   "DROP TRIGGER QK_SIZE_INSERT_QKPRODUT; DROP TRIGGER QK_SIZE_UPDATE_QKPRODUT;"
                   "ALTER TABLE QKPRODUT DROP COLUMN NUMORIGINAL;"
                   "DELETE FROM USER_PROCEDURES WHERE OBJECT_NAME = 'P_QK_CACELA_NF';");
  const testing::ProcessResult broken = RunCheck(dir);
  EXPECT_EQ(broken.exit_code, 1) << broken.err;
  for (const char* line :
       {"\nMISSING column QKPRODUT.NUMORIGINAL (needed by QK_Produto.Pesquisar, ",
        "\nMISSING procedure P_QK_CACELA_NF (needed by TCancelamentoDAO",
        "\n2 missing or failing, 5 statements affected.\n"}) {
    EXPECT_NE(broken.out.find(line), std::string::npos) << line << "\n" << broken.out;
  }
  EXPECT_EQ(broken.out.find(catalog_test::kSenha), std::string::npos);
}

}  // namespace
}  // namespace qk
