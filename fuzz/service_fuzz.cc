// libFuzzer target: one SOAP request through the router, the envelope
// reader, dispatch and the operation frame, as serve answers it.
//
// The first input byte picks the port type of the path; the rest is the
// body. Built twice: without a database (the start-up file names an embedded
// ERP that does not exist, so every operation fails in the frame) and, with
// QK_FUZZ_WITH_DB, over a small demo ERP made at start-up in a temporary
// folder, so that requests reach the business code and the database.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "db/session_pool.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/install.h"
#include "contract/http_types.h"
#include "host/operation_frame.h"
#include "host/router.h"
#include "host/service.h"

namespace {

struct Service {
  std::filesystem::path dir;
  std::unique_ptr<qk::host::Router> router;

  Service() {
    char tmpl[] = "/tmp/qk_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    std::filesystem::create_directory(dir / "spool");  // the parameter dump is written there
    qk::embedded_erp::Install();
#ifdef QK_FUZZ_WITH_DB
    qk::embedded_erp::DemoOptions demo;
    demo.path = (dir / "erp.db").string();
    demo.products = 40;
    demo.customers = 20;
    demo.password = "fuzz";
    qk::embedded_erp::CreateDemoErp(demo, nullptr);
#endif
    const std::string user = "ECOMMERCE", password = "fuzz";
    std::ofstream(dir / "Arquivo_Dados_Banco.ini")
        << "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=" << user << "\r\nSENHA=" << password
        << "\r\n[SERVICO]\r\nSPOOL=" << (dir / "spool").string() << "\r\n";
    auto env = std::make_shared<qk::host::CallEnvironment>();
    env->exe_dir = dir.string();
    env->pool = std::make_shared<qk::db::SessionPool>();
    router = qk::host::MakeServiceRouter(env);
  }
  ~Service() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const char* const kPortTypes[] = {
    "QK_Produto", "QK_Departamento", "QK_Categoria", "QK_SubCategoria", "QK_Secao", "QK_Cliente",
    "QK_Marca",   "QK_Estoque",      "QK_Preco",     "QK_Filial",       "QK_Pedido"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Service service;
  if (size == 0) return 0;
  qk::HttpRequest request;
  request.method = "POST";
  request.path = std::string("/soap/") + kPortTypes[data[0] % std::size(kPortTypes)];
  request.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  request.script_url = "http://127.0.0.1/";
  service.router->Handle(request);
  return 0;
}
