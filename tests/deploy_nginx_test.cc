// Two `serve` instances on one embedded ERP behind nginx, configured by
// deploy/nginx/ecommerce_qk.conf (only its addresses changed to the test's
// ports): one instance is stopped in the middle of a burst of catalogue calls
// and every call is still answered, by the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "catalog_fixture.h"
#include "support/http_client.h"
#include "support/web_server.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using testing::ReplaceAll;

constexpr const char kNginx[] = "/usr/sbin/nginx";

// One instance: a folder of its own whose start-up file names the shared ERP.
struct Instance {
  explicit Instance(const std::string& erp) {
    dir.WriteIni("sqlite:" + erp, catalog_test::kUsuario, catalog_test::kSenha);
    server = std::make_unique<testing::ServeProcess>(dir.exe());
  }
  size_t Answered() const {
    size_t n = 0;
    const std::string log = server->log();
    for (size_t at = log.find("soap QK_Marca.Pesquisar 200"); at != std::string::npos;
         at = log.find("soap QK_Marca.Pesquisar 200", at + 1))
      ++n;
    return n;
  }
  testing::ServiceDir dir;
  std::unique_ptr<testing::ServeProcess> server;
};

TEST(DeployNginx, StoppingOneInstanceMidBurstLosesNoCatalogueCall) {
  QK_SKIP_ON_WINDOWS_BUILD("nginx in front of serve is the Linux deployment");
  if (access(kNginx, X_OK) != 0)
    GTEST_SKIP() << kNginx << " is not installed (apt-get install nginx)";
  const testing::TempFolder root("qk_nginx");
  const std::string erp = root.path() + "/erp.db";
  fs::copy_file(catalog_test::Fixture().path(), erp);
  testing::ExecSql(erp, "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Arno', 'S')");
  Instance a(erp), b(erp);

  const uint16_t port = testing::FreeLoopbackPort();
  std::string site = testing::ReadFile(testing::RepoPath("deploy/nginx/ecommerce_qk.conf"));
  site = ReplaceAll(site, "127.0.0.1:8081", "127.0.0.1:" + std::to_string(a.server->port()));
  site = ReplaceAll(site, "127.0.0.1:8082", "127.0.0.1:" + std::to_string(b.server->port()));
  site = ReplaceAll(site, "listen 127.0.0.1:8080", "listen 127.0.0.1:" + std::to_string(port));
  const std::string& r = root.path();
  const std::string conf = root.Write(
      "nginx.conf",
      "daemon off;\nmaster_process off;\npid " + r + "/nginx.pid;\nerror_log " + r +
          "/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n" +
          "  client_body_temp_path " + r + "/body;\n  proxy_temp_path " + r +
          "/proxy;\n  include " + root.Write("site.conf", site) + ";\n}\n");
  const testing::WebServer nginx({kNginx, "-p", r, "-e", r + "/error.log", "-c", conf}, port,
                                 r + "/error.log");

  const std::string body = testing::SoapEnvelope("Pesquisar", "urn:uQKMarcaIntf-QK_Marca",
                                                 "<Codigo_Marca>5</Codigo_Marca>");
  constexpr int kThreads = 4, kCallsPerThread = 50, kStopAfter = 60;
  std::atomic<int> made{0}, good{0};
  std::vector<std::string> failures;
  std::mutex mu;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      testing::HttpClient http(port);
      for (int i = 0; i < kCallsPerThread; ++i) {
        std::string failure;
        try {
          const testing::HttpAnswer answer =
              http.PostSoap("/soap/QK_Marca", testing::kMarcaAction, body);
          if (answer.status == 200 && answer.body.find("<Codigo>0</Codigo>") != std::string::npos)
            ++good;
          else
            failure = std::to_string(answer.status) + " " + answer.body;
        } catch (const std::exception& e) {
          failure = e.what();
        }
        if (!failure.empty()) {
          const std::lock_guard lock(mu);
          failures.push_back(failure);
        }
        ++made;
      }
    });
  }
  while (made < kStopAfter) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(a.server->Stop(SIGTERM), 0);
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(good, kThreads * kCallsPerThread);
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // Both instances took part, and between them answered every call (their
  // request logs arrive a moment after the answers).
  const size_t calls = kThreads * kCallsPerThread;
  for (int i = 0; i < 100 && a.Answered() + b.Answered() < calls; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GT(a.Answered(), 0u);
  EXPECT_GT(b.Answered(), 0u);
  EXPECT_GE(a.Answered() + b.Answered(), calls);
  // nginx met the stopped instance and sent its calls to the other one.
  EXPECT_NE(
      testing::ReadFile(r + "/error.log").find("127.0.0.1:" + std::to_string(a.server->port())),
      std::string::npos);
}

}  // namespace
}  // namespace qk
