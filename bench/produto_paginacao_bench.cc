// QK_Produto.PesquisarPaginacao over the demo ERP, for bench/produto_paginacao.sh.
//
//   produto_paginacao_bench create DIR          demo ERP (100,000 products) and start-up file
//   produto_paginacao_bench sql DE ATE          the page's SELECT as the SQLite backend runs it,
//                                               binds written in, for the sqlite3 shell
//   produto_paginacao_bench run DIR DE ATE N    N calls of the operation, as `serve` runs them
//                                               (frame, pooled session, query, items written
//                                               into the response text as rows are read, the
//                                               text sent to /dev/null as CGI sends it);
//                                               prints the median milliseconds per call, the
//                                               items and the response bytes
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/produto.h"
#include "service/port_types.h"
#include "contract/response_writer.h"
#include "db/connection.h"
#include "db/session_pool.h"
#include "db/sqlite/translator.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/install.h"
#include "host/operation_frame.h"

namespace qk {
namespace {

constexpr const char kSenha[] = "bench-pass";

int Create(const std::string& dir) {
  embedded_erp::DemoOptions options;
  options.path = dir + "/erp.db";
  options.products = 100000;
  options.password = kSenha;
  embedded_erp::CreateDemoErp(
      options, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  std::ofstream(dir + "/Arquivo_Dados_Banco.ini")
      << "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=ECOMMERCE\r\nSENHA=" << kSenha << "\r\n";
  return 0;
}

// Keeps the text and binds of the statement instead of running it.
class Gravador final : public db::Query {
 public:
  std::string sql;
  std::map<std::string, db::Bind> binds;

 protected:
  void Run(const std::string& text, std::map<std::string, db::Bind>& b, db::ResultSet* out,
           int64_t*) override {
    sql = text;
    binds = b;
    out->columns = {"X"};
    out->rows = {{}};  // one row, so the mapping runs and nothing raises
  }
};

class ConexaoGravadora final : public IConfigurarConexoes {
 public:
  Gravador* ultima = nullptr;
  std::unique_ptr<db::Query> CriarQuery() override {
    auto q = std::make_unique<Gravador>();
    ultima = q.get();
    return q;
  }
  TQKFerramentas& GetFerramenta() override { throw std::logic_error("not used"); }
  void ConfiguraQuery(db::Query&) override {}
  void LiberarQuery(std::unique_ptr<db::Query> q) override { kept_ = std::move(q); }

 private:
  std::unique_ptr<db::Query> kept_;
};

int Sql(int de, int ate) {
  auto conexao = std::make_shared<ConexaoGravadora>();
  TResultadoProduto r(conexao);
  try {
    catalog::produto::PesquisarPaginacao(r, 0, "", 0, 0, 0, 0, 0, false, de, ate);
  } catch (const std::exception&) {
    // The fake row maps to nothing useful; only the statement matters.
  }
  const Gravador& q = *static_cast<Gravador*>(conexao->ultima);
  std::string sql = db::sqlite::Translate(q.sql)->sql;
  for (const auto& [name, bind] : q.binds)
    sql = std::regex_replace(sql, std::regex(":" + name + "\\b"),
                             std::to_string(db::value_as_integer(bind.value)));
  std::printf("%s;\n", sql.c_str());
  return 0;
}

const Operation& PesquisarPaginacao() {
  const Operation* op = port_type_QK_Produto().find("PesquisarPaginacao");
  if (!op) throw std::logic_error("QK_Produto.PesquisarPaginacao missing");
  return *op;
}

int Run(const std::string& dir, int de, int ate, int n) {
  // As the program starts (app/entry.cc): SQLite's memory statistics off
  // before its first use, the embedded ERP's server side installed.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  embedded_erp::Install();
  host::CallEnvironment env{dir, std::make_shared<db::SessionPool>(), true};
  const Args args = {int32_t{0}, std::string(), int32_t{0},  int32_t{0},   int32_t{0},
                     int32_t{0}, int32_t{0},    int32_t{de}, int32_t{ate}, false};
  // Where the answer goes, so that the figures include sending it and the
  // memory is what a call holds until its answer is sent.
  const std::unique_ptr<FILE, decltype(&fclose)> sink(fopen("/dev/null", "w"), &fclose);
  if (!sink) throw std::runtime_error("cannot open /dev/null");
  std::vector<double> ms;
  size_t itens = 0, bytes = 0;
  for (int i = 0; i < n; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const ResultHandle h = host::RunOperation(PesquisarPaginacao(), args, env);
    const auto& r = *static_cast<const TResultadoProduto*>(h.object.get());
    const size_t written = r.ItensEscritos().count + r.Dados.size();
    const ChunkedText xml = write_response_text(*h.cls, h.object.get());
    if (!xml.WriteTo(fileno(sink.get()))) throw std::runtime_error("cannot write to /dev/null");
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (h.status->Codigo != 0) {
      std::fprintf(stderr, "status %d: %s\n", h.status->Codigo, h.status->Mensagem.c_str());
      return 1;
    }
    itens = written;
    bytes = xml.size();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.3f %zu %zu\n", ms[ms.size() / 2], itens, bytes);
  return 0;
}

}  // namespace
}  // namespace qk

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  try {
    if (a.size() == 2 && a[0] == "create") return qk::Create(a[1]);
    if (a.size() == 3 && a[0] == "sql") return qk::Sql(std::stoi(a[1]), std::stoi(a[2]));
    if (a.size() == 5 && a[0] == "run")
      return qk::Run(a[1], std::stoi(a[2]), std::stoi(a[3]), std::stoi(a[4]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: see the head of produto_paginacao_bench.cc\n");
  return 2;
}
