// The statement catalogue reaches the statements that only a row, an order
// position or a data access call leads to, and lists each text once under a
// name of its own.
#include "service/statement_catalog.h"

#include <gtest/gtest.h>

#include <set>

namespace qk::service {
namespace {

TEST(StatementCatalog, ReachesEveryKindOfPathOnce) {
  const std::vector<ServiceStatement> statements = ServiceStatements();
  std::set<std::string> names, texts;
  for (const ServiceStatement& s : statements) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    EXPECT_TRUE(texts.insert(s.sql).second) << s.name;
  }
  // Statements behind a row (tool parameters, an order's position, a
  // customer to rewrite) and behind the data access calls.
  const char* needles[] = {
      "PARAMFILIAL.OBTERCOMONUMBER(:PARAMETRO, :FILIAL)",
      "PARAMFILIAL.OBTERCOMOVARCHAR2(:PARAMETRO, :FILIAL)",
      "ALTER SESSION SET NLS_DATE_FORMAT",
      "--PEDIDOS FATURADOS",
      "--PEDIDOS CANCELADOS.",
      "--PEDIDOS DEVOLVIDOS.",
      "importarvendas.importar_pedido_web(",
      "P_QK_CACELA_NF(",
      "INSERT INTO QKPEDCTEMP",
      "INSERT INTO QKPEDITEMP",
      "INSERT INTO QKNFCANITEM",
      "UPDATE QKCLIENT SET",
      "UPDATE QKCONSUM SET PROXNUMCLI",
      "FROM QKDOCELETRONICO",
  };
  for (const char* needle : needles) {
    bool found = false;
    for (const ServiceStatement& s : statements)
      found = found || s.sql.find(needle) != std::string::npos;
    EXPECT_TRUE(found) << needle;
  }
}

}  // namespace
}  // namespace qk::service
