// The customer data access object on a copy of the fixture ERP: the search
// filters, and the reservation of customer codes, also by two registrations at
// the same time.
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "customers/cliente_dao.h"
#include "customers_fixture.h"

namespace qk::customers_test {
namespace {

std::string Codigos(db::Query& q) {
  std::string out;
  for (q.First(); !q.Eof(); q.Next()) out += (out.empty() ? "" : ",") + q.AsString("CODCLI");
  return out;
}

TEST(ClienteDAO, PesquisarPorCodigoCpfCnpjECodigoWeb) {
  const ErpLocal erp;
  const auto conexao = erp.Conectar();
  const TClienteDAO dao(conexao);
  const struct {
    int32_t codcli;
    std::string cgc;
    double codcliweb;
    std::string codigos;
  } casos[] = {
      {100, "", 0, "100"},
      {0, "", 5000, "100"},
      {100, "", 6000, ""},  // both codes given: both must match
      {0, "12345678909", 0, "100"},
      {0, " 123.456.789-09 ", 0, "100"},  // compared by digits on both sides
      {0, "98765432100", 0, "101"},
      {0, "11222333000181", 0, "102"},
      {0, "55566677788", 0, "103"},  // the auxiliary document column
      {0, "   ", 0, "100,101,102,103"},
      {0, "000", 0, ""},
  };
  for (const auto& c : casos) {
    ScopedQuery q(*conexao);
    dao.Pesquisar(*q, c.codcli, c.cgc, c.codcliweb);
    EXPECT_EQ(Codigos(*q), c.codigos) << c.codcli << " '" << c.cgc << "' " << c.codcliweb;
  }
  ScopedQuery q(*conexao);
  dao.Pesquisar(*q, 0, "", 5000);
  EXPECT_EQ(q->AsInteger("CODPLPAG"), 2);
  EXPECT_EQ(q->AsString("CODCOB"), "CART");
  EXPECT_EQ(q->AsString("CONSUMIDORFINAL"), "N");  // null reads as 'N'
  EXPECT_EQ(q->AsString("OBSENTREGA1"), "Portaria");
}

TEST(ClienteDAO, ObterProxCodClienteReservaOPrimeiroCodigoLivre) {
  const struct {
    const char* sql;  // after the fixture's codes 100 to 103 and counter 100
    int32_t codigo;
    const char* contador;
  } casos[] = {
      {"", 104, "105"},
      {"UPDATE QKCONSUM SET PROXNUMCLI = 90", 90, "91"},
      {"UPDATE QKCONSUM SET PROXNUMCLI = 102", 104, "105"},
      {"INSERT INTO QKCLIENT (CODCLI) VALUES (104), (106)", 105, "106"},
      {"UPDATE QKCONSUM SET PROXNUMCLI = 999998;"
       "INSERT INTO QKCLIENT (CODCLI) VALUES (999998)",
       999999, "1000000"},
      // Every code up to 999999 taken, or a counter past it: the counter itself.
      {"UPDATE QKCONSUM SET PROXNUMCLI = 999998;"
       "INSERT INTO QKCLIENT (CODCLI) VALUES (999998), (999999)",
       999998, "999999"},
      {"UPDATE QKCONSUM SET PROXNUMCLI = 1000005", 1000005, "1000006"},
  };
  for (const auto& c : casos) {
    const ErpLocal erp;
    erp.Sql(c.sql);
    const TClienteDAO dao(erp.Conectar());
    EXPECT_EQ(dao.ObterProxCodCliente(), c.codigo) << c.sql;
    EXPECT_EQ(erp.Linhas("SELECT PROXNUMCLI FROM QKCONSUM"), c.contador) << c.sql;
  }
}

// Two registrations at the same time, each on its own connection to one
// database file, reserve codes in a loop: no code is handed out twice, and the
// counter ends past every code handed out.
TEST(ClienteDAO, RegistrosSimultaneosRecebemCodigosDistintos) {
  const ErpLocal erp;
  constexpr int kPorRegistro = 40;
  std::vector<int32_t> codigos[2];
  std::exception_ptr falhas[2];
  std::vector<std::thread> registros;
  for (int r = 0; r < 2; ++r) {
    registros.emplace_back([&, r] {
      try {
        const TClienteDAO dao(erp.Conectar());
        for (int i = 0; i < kPorRegistro; ++i) codigos[r].push_back(dao.ObterProxCodCliente());
      } catch (...) {
        falhas[r] = std::current_exception();
      }
    });
  }
  for (std::thread& t : registros) t.join();
  for (const std::exception_ptr& f : falhas)
    if (f) std::rethrow_exception(f);
  std::set<int32_t> distintos(codigos[0].begin(), codigos[0].end());
  distintos.insert(codigos[1].begin(), codigos[1].end());
  EXPECT_EQ(distintos.size(), 2u * kPorRegistro);
  EXPECT_EQ(*distintos.begin(), 104);
  EXPECT_EQ(erp.Linhas("SELECT PROXNUMCLI FROM QKCONSUM"), std::to_string(*distintos.rbegin() + 1));
}

}  // namespace
}  // namespace qk::customers_test
