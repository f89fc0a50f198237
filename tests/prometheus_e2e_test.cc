// A real Prometheus server (Debian's `prometheus`) scraping `serve` on
// loopback with the rules of deploy/prometheus: the series arrive, and the
// unhealthy alert fires while the database file is gone and clears once it
// is back. Scrapes and evaluations every second, and the rules' "for" cut to
// two seconds, keep the run to seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "catalog_fixture.h"
#include "support/process.h"
#include "support/service.h"
#include "support/web_server.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kPrometheus[] = "/usr/bin/prometheus";

// The answer body of a GET of Prometheus' HTTP API (`query` URL-encoded by
// curl), or "" when it cannot be had.
std::string Api(uint16_t port, const std::string& path, const std::string& query = "") {
  std::vector<std::string> argv = {"/usr/bin/curl", "-sS", "-G",
                                   "http://127.0.0.1:" + std::to_string(port) + path};
  if (!query.empty()) argv.insert(argv.end(), {"--data-urlencode", "query=" + query});
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  options.timeout = 10s;
  return testing::Run(argv, options).out;
}

// The state of alert `name` in /api/v1/alerts ("pending", "firing"), or ""
// when it is not active; its summary in `summary`.
std::string AlertState(uint16_t port, const std::string& name, std::string* summary = nullptr) {
  const std::string alerts = Api(port, "/api/v1/alerts");
  // One object per alert: {"labels":{…},"annotations":{…},"state":"…",…}.
  const std::regex alert("\\{\"labels\":\\{[^}]*\"alertname\":\"" + name +
                         "\"[^}]*\\},\"annotations\":\\{[^}]*\"summary\":\"([^\"]*)\"[^}]*\\},"
                         "\"state\":\"([a-z]+)\"");
  std::smatch m;
  if (!std::regex_search(alerts, m, alert)) return "";
  if (summary) *summary = m[1];
  return m[2];
}

// Waits until `done` holds, checking every quarter second; false after
// `timeout`.
template <class Done>
bool Eventually(Done done, std::chrono::seconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(250ms);
  }
  return true;
}

TEST(Prometheus, ScrapesServeAndRaisesTheUnhealthyAlertWhileTheDatabaseIsGone) {
  QK_SKIP_WITHOUT_SERVE();
  if (!fs::exists(kPrometheus))
    GTEST_SKIP() << "prometheus not installed (Debian package prometheus)";
  testing::ServiceDir dir;
  const std::string erp = dir.path() + "/erp.db";
  fs::copy_file(catalog_test::Fixture().path(), erp);
  dir.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha);
  const testing::ServeProcess serve(dir.exe());

  const testing::TempFolder folder("prometheus");
  std::string rules =
      testing::ReadFile(testing::RepoPath("deploy/prometheus/ecommerce_qk_rules.yml"));
  rules = std::regex_replace(rules, std::regex("\n( +)for: [0-9]+m\n"), "\n$1for: 2s\n");
  ASSERT_EQ(rules.find("for: 2m"), std::string::npos);
  folder.Write("ecommerce_qk_rules.yml", rules);
  std::string config = testing::ReadFile(testing::RepoPath("deploy/prometheus/prometheus.yml"));
  config = testing::ReplaceAll(config, "scrape_interval: 15s", "scrape_interval: 1s");
  config = testing::ReplaceAll(config, "evaluation_interval: 15s", "evaluation_interval: 1s");
  config = testing::ReplaceAll(config, "scrape_timeout: 10s", "scrape_timeout: 1s");
  config =
      testing::ReplaceAll(config, "127.0.0.1:8080", "127.0.0.1:" + std::to_string(serve.port()));
  const std::string config_file = folder.Write("prometheus.yml", config);

  const uint16_t port = testing::FreeLoopbackPort();
  const testing::BackgroundProcess prometheus(
      {kPrometheus, "--config.file=" + config_file,
       "--storage.tsdb.path=" + folder.path() + "/data",
       "--web.listen-address=127.0.0.1:" + std::to_string(port), "--log.level=warn"},
      testing::InheritedEnvironment(), folder.path());
  ASSERT_TRUE(testing::WaitForPort(port, 20s)) << prometheus.err();

  // Every family of /metrics arrives, with the values of a healthy service.
  const auto value = [&](const std::string& query) {
    const std::string answer = Api(port, "/api/v1/query", query);
    std::smatch m;
    static const std::regex sample("\"value\":\\[[0-9.]+,\"([^\"]+)\"\\]");
    return std::regex_search(answer, m, sample) ? m[1].str() : std::string();
  };
  ASSERT_TRUE(Eventually([&] { return value("qk_healthy") == "1"; }, 20s)) << prometheus.err();
  EXPECT_EQ(value("up{job=\"ecommerce_qk\"}"), "1");
  EXPECT_EQ(value("qk_build_info{version=\"" QK_VERSION "\"}"), "1");
  for (const char* family :
       {"process_resident_memory_bytes", "process_open_fds", "process_start_time_seconds",
        "process_cpu_seconds_total", "qk_db_sessions_in_use", "qk_db_sessions_idle",
        "qk_db_logins_total", "qk_requests_refused_total", "qk_requests_refused_by_reason_total",
        "qk_soap_answers_by_code_total"})
    EXPECT_NE(value("count(" + std::string(family) + ")"), "") << family;
  EXPECT_EQ(AlertState(port, "QkUnhealthy"), "");

  const std::string moved = erp + ".moved";
  fs::rename(erp, moved);
  std::string summary;
  const auto firing = [&] { return AlertState(port, "QkUnhealthy", &summary) == "firing"; };
  EXPECT_TRUE(Eventually(firing, 30s)) << Api(port, "/api/v1/alerts");
  EXPECT_EQ(summary, "ecommerce_qk on 127.0.0.1:" + std::to_string(serve.port()) +
                         " cannot reach its database");
  EXPECT_EQ(AlertState(port, "QkDown"), "") << "serve itself still answers";

  fs::rename(moved, erp);
  EXPECT_TRUE(Eventually([&] { return AlertState(port, "QkUnhealthy").empty(); }, 30s))
      << Api(port, "/api/v1/alerts");
}

}  // namespace
}  // namespace qk
