// serve's /health and /metrics end to end, on a copy of the catalogue's
// fixture ERP.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "access/testing/basic_header.h"
#include "catalog_fixture.h"
#include "support/http_client.h"
#include "support/process.h"
#include "support/web_server.h"
#include "support/service.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using testing::HttpAnswer;
using testing::HttpClient;

// Copies the fixture ERP, writes the start-up file, adds brand 5 and only then starts serve, so
// the server meets a complete database. dir is declared before server, so it exists when the
// constructor body runs; members are destroyed in reverse order, so the server stops before its
// folder goes.
struct Served {
  Served() {
    fs::copy_file(catalog_test::Fixture().path(), erp());
    dir.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha);
    // Brand 5 is the one that Pesquisar finds in the tests below; code 404 stays absent.
    testing::ExecSql(erp(), "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Arno', 'S')");
    server = std::make_unique<testing::ServeProcess>(dir.exe());
  }
  std::string erp() const { return dir.path() + "/erp.db"; }
  testing::ServiceDir dir;
  std::unique_ptr<testing::ServeProcess> server;
};

TEST(ServeHealth, FollowsTheDatabaseAndNeverShowsTheCredentials) {
  QK_SKIP_WITHOUT_SERVE();
  const Served s;
  HttpClient http(s.server->port());
  const HttpAnswer up = http.Get("/health");
  EXPECT_EQ(up.status, 200);
  EXPECT_EQ(up.body, "OK\n");

  struct Case {
    const char* what;
    std::function<void()> change, undo;
    const char* reason;  // the start of the 503 answer
  };
  const std::string moved = s.erp() + ".moved";
  // Each case breaks one thing the health probe needs and then undoes it, so every case starts
  // from a healthy service.
  const Case cases[] = {
      {"database file removed", [&] { fs::rename(s.erp(), moved); },
       [&] { fs::rename(moved, s.erp()); },
       // (the embedded path adds where it looked, blanked out)
       "login: Login incorreto no banco de dados! Erro:\r\nORA-12154: TNS:could not resolve "
       "the connect identifier specified"},
      {"wrong password",
       [&] { s.dir.WriteIni("sqlite:erp.db", catalog_test::kUsuario, "wrong-password"); },
       [&] { s.dir.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha); },
       "login: Login incorreto no banco de dados! Motivo: Usuario/senha inválida."},
      {"start-up file removed", [&] { fs::remove(s.dir.path() + "/Arquivo_Dados_Banco.ini"); },
       [&] { s.dir.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha); },
       "start-up file: O arquivo de inicialização não existe."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    const HttpAnswer down = http.Get("/health");
    EXPECT_EQ(down.status, 503);
    // rfind with position 0 matches only at the start, so this checks that the body begins with
    // the reason.
    EXPECT_EQ(down.body.rfind(c.reason, 0), 0u) << down.body;
    EXPECT_EQ(down.body.back(), '\n');
    // The password, the database file name and the service folder must never appear in the 503
    // text, whatever the failure.
    for (const std::string& secret :
         {std::string(catalog_test::kSenha), std::string("erp.db"), s.dir.path()})
      EXPECT_EQ(down.body.find(secret), std::string::npos) << secret;
    c.undo();
    // After the undo, health answers 200 again with no restart, so the probe reads the current
    // state on each request.
    EXPECT_EQ(http.Get("/health").status, 200);
  }
}

TEST(ServeHealth, OtherMethodsAndPathsKeepTheirRoutes) {
  QK_SKIP_WITHOUT_SERVE();
  const Served s;
  HttpClient http(s.server->port());
  // POST on the monitoring paths, and the paths under the script's other
  // routes, are the router's as before: the info page, or the SOAP endpoint.
  EXPECT_NE(http.Send("POST", "/health", {}, "x").body.find("Service Info Page"),
            std::string::npos);
  // The monitoring paths match exactly: a different case or a trailing slash falls through to the
  // info page.
  EXPECT_NE(http.Get("/Health").body.find("Service Info Page"), std::string::npos);
  EXPECT_NE(http.Get("/metrics/").body.find("Service Info Page"), std::string::npos);
  // The two spaces in the expected fault text are kept as they stand.
  EXPECT_EQ(testing::FaultString(
                http.PostSoap("/soap/health", "", testing::SoapEnvelope("X", "urn:x")).body),
            "No interface  registered for URL '/soap/health'");
}

// name{labels} -> value, for every sample of an exposition.
std::map<std::string, double> Samples(const std::string& text) {
  // Splits each sample line at its last space: `qk_healthy 1` gives the key qk_healthy and 1.0.
  // The key keeps its labels as written, and lines starting with # are skipped.
  std::map<std::string, double> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.rfind(' ');
    out[line.substr(0, space)] = std::stod(line.substr(space + 1));
  }
  return out;
}

TEST(ServeMetrics, CountersMoveByExactlyTheCallsMade) {
  QK_SKIP_WITHOUT_SERVE();
  const Served s;
  HttpClient http(s.server->port());
  const HttpAnswer first = http.Get("/metrics");
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
  // Counters are compared as differences from this snapshot, so what happened at start-up or
  // earlier does not count.
  const std::map<std::string, double> before = Samples(first.body);

  const std::string action = "\"urn:uQKMarcaIntf-QK_Marca#Pesquisar\"";
  auto pesquisar = [&](const char* codigo) {
    return http.PostSoap(
        "/soap/QK_Marca", action.c_str(),
        testing::SoapEnvelope("Pesquisar", "urn:uQKMarcaIntf-QK_Marca",
                              std::string("<Codigo_Marca>") + codigo + "</Codigo_Marca>"));
  };
  // "0" and "5" answer normally and "404" answers an error. Inventada is an unknown operation, and
  // QK_Nada an unknown port type with a 200-character action. That is five SOAP calls in all.
  pesquisar("0");
  pesquisar("5");
  pesquisar("404");  // status code 7: no data
  http.PostSoap("/soap/QK_Marca", action.c_str(),
                testing::SoapEnvelope("Inventada", "urn:uQKMarcaIntf-QK_Marca"));
  const std::string unknown_action = "\"urn:x-QK_Nada#" + std::string(200, 'y') + "\"";
  http.PostSoap("/soap/QK_Nada", unknown_action.c_str(),
                testing::SoapEnvelope("Pesquisar", "urn:x"));
  http.Get("/wsdl/QK_Marca");
  // Refused before any route: counted apart, not as a SOAP call.
  EXPECT_EQ(http.PostSoap("/soap/QK_Marca", action.c_str(), std::string(5 << 20, ' ')).status,
            413);

  const std::map<std::string, double> after = Samples(http.Get("/metrics").body);
  // A sample that is missing counts as 0, so a series that appears only in the second read gives
  // its whole value.
  auto moved = [&](const std::string& sample) {
    const auto b = before.find(sample);
    const auto a = after.find(sample);
    return (a == after.end() ? 0 : a->second) - (b == before.end() ? 0 : b->second);
  };
  const std::pair<const char*, double> expected[] = {
      {R"(qk_soap_requests_total{port_type="QK_Marca",operation="Pesquisar",outcome="ok"})", 2},
      {R"(qk_soap_requests_total{port_type="QK_Marca",operation="Pesquisar",outcome="error"})", 1},
      // An operation or port type that is not registered is counted nameless.
      {R"(qk_soap_requests_total{port_type="QK_Marca",operation="",outcome="fault"})", 1},
      {R"(qk_soap_requests_total{port_type="",operation="",outcome="fault"})", 1},
      {R"(qk_request_duration_seconds_count{route="soap"})", 5},
      {R"(qk_request_duration_seconds_bucket{route="soap",le="+Inf"})", 5},
      {R"(qk_request_duration_seconds_count{route="wsdl"})", 1},
      {R"(qk_requests_refused_total{status="413"})", 1},
      {R"(qk_requests_refused_total{status="401"})", 0},
      // The calls share one pooled session: one login; the second read of
      // /metrics makes one more, its health probe's.
      {R"(qk_db_logins_total{outcome="ok"})", 2},
      {R"(qk_db_logins_total{outcome="failed"})", 0},
      {"qk_db_sessions_idle", 1},
  };
  for (const auto& [sample, delta] : expected) EXPECT_EQ(moved(sample), delta) << sample;
  // Exactly four series: ok, error and the two nameless faults. The 413 and the WSDL read add
  // none.
  size_t soap_series = 0;
  for (const auto& [sample, value] : after)
    if (sample.rfind("qk_soap_requests_total", 0) == 0) ++soap_series;
  EXPECT_EQ(soap_series, 4u);
  // Buckets are cumulative.
  EXPECT_LE(after.at(R"(qk_request_duration_seconds_bucket{route="soap",le="0.001"})"),
            after.at(R"(qk_request_duration_seconds_bucket{route="soap",le="10"})"));
}

// A mixed run with callers configured: good calls, calls answering an error
// and a fault, and refusals for each reason a loopback serve can meet. Each
// refusal is counted under its status as before and under its reason; the
// sessions, the process and the build are there; and promtool, which
// Prometheus' own checks run, finds nothing to say of the exposition.
TEST(ServeMetrics, AMixedRunCountsRefusalsByReasonAndPassesPromtool) {
  QK_SKIP_WITHOUT_SERVE();
  const Served s;
  // Each servico call rewrites the file from this original text plus a new [SERVICO] section, so
  // settings replace the previous ones instead of piling up.
  const std::string bank = testing::ReadFile(s.dir.path() + "/Arquivo_Dados_Banco.ini");
  const auto servico = [&](const std::string& lines) {
    s.dir.WriteFile("Arquivo_Dados_Banco.ini", bank + "[SERVICO]\r\n" + lines);
  };
  servico("USUARIOS=callers.txt\r\n");
  testing::RunOptions add;
  add.env = testing::InheritedEnvironment();
  add.input = "segredo\n";
  // Adds caller loja1; the password "segredo" is fed on stdin.
  ASSERT_EQ(testing::Run({s.dir.exe(), "caller", "add", "loja1"}, add).exit_code, 0);
  const std::map<std::string, std::string> good = {
      {"Authorization", host::testing::BasicHeader("loja1:segredo")}};
  const std::map<std::string, std::string> wrong = {
      {"Authorization", host::testing::BasicHeader("loja1:errado")}};
  HttpClient http(s.server->port());
  // Once callers are configured, /metrics is read with the good credential as well.
  const std::map<std::string, double> before = Samples(http.Send("GET", "/metrics", good).body);

  const std::string action = "\"urn:uQKMarcaIntf-QK_Marca#Pesquisar\"";
  const auto call = [&](const std::map<std::string, std::string>& headers,
                        const std::string& body) {
    std::map<std::string, std::string> h = headers;
    h["SOAPAction"] = action;
    h["Content-Type"] = "text/xml; charset=utf-8";
    return http.Send("POST", "/soap/QK_Marca", h, body).status;
  };
  const auto pesquisar = [](const char* codigo) {
    return testing::SoapEnvelope("Pesquisar", "urn:uQKMarcaIntf-QK_Marca",
                                 std::string("<Codigo_Marca>") + codigo + "</Codigo_Marca>");
  };
  EXPECT_EQ(call(good, pesquisar("5")), 200);
  EXPECT_EQ(call(good, pesquisar("404")), 200);  // code 7
  EXPECT_EQ(call(good, "<not-soap/>"), 200);     // a fault (answered 200)
  // No Authorization header gives no_credential; the two wrong passwords give wrong_credential
  // twice. Together that makes three 401s.
  EXPECT_EQ(call({}, pesquisar("5")), 401);
  EXPECT_EQ(call(wrong, pesquisar("5")), 401);
  EXPECT_EQ(call(wrong, pesquisar("5")), 401);
  // The size refusal applies even with a good credential, counted as too_large.
  EXPECT_EQ(call(good, std::string(5 << 20, ' ')), 413);
  servico("USUARIOS=callers.txt\r\nPERMITIR=10.0.0.0/8\r\n");
  EXPECT_EQ(http.Send("GET", "/metrics", good).status, 403);
  // A callers file that does not exist makes the settings unusable, answered 500.
  servico("USUARIOS=nao_existe.txt\r\n");
  EXPECT_EQ(http.Send("GET", "/metrics", good).status, 500);
  // Restores a working setting so the final read of /metrics is allowed.
  servico("USUARIOS=callers.txt\r\n");

  const std::string text = http.Send("GET", "/metrics", good).body;
  const std::map<std::string, double> after = Samples(text);
  const auto moved = [&](const std::string& sample) {
    const auto b = before.find(sample);
    const auto a = after.find(sample);
    return (a == after.end() ? 0 : a->second) - (b == before.end() ? 0 : b->second);
  };
  const std::pair<const char*, double> expected[] = {
      {R"(qk_requests_refused_total{status="401"})", 3},
      {R"(qk_requests_refused_total{status="403"})", 1},
      {R"(qk_requests_refused_total{status="413"})", 1},
      {R"(qk_requests_refused_total{status="500"})", 1},
      {R"(qk_requests_refused_by_reason_total{reason="no_credential"})", 1},
      {R"(qk_requests_refused_by_reason_total{reason="wrong_credential"})", 2},
      {R"(qk_requests_refused_by_reason_total{reason="address_not_allowed"})", 1},
      {R"(qk_requests_refused_by_reason_total{reason="too_large"})", 1},
      {R"(qk_requests_refused_by_reason_total{reason="settings_unusable"})", 1},
      {R"(qk_requests_refused_by_reason_total{reason="held_back"})", 0},
      {R"(qk_requests_refused_by_reason_total{reason="no_callers"})", 0},
      {R"(qk_soap_answers_by_code_total{code="0"})", 1},
      {R"(qk_soap_answers_by_code_total{code="7"})", 1},
      {R"(qk_soap_answers_by_code_total{code="-99"})", 0},
      {R"(qk_soap_requests_total{port_type="QK_Marca",operation="",outcome="fault"})", 1},
  };
  for (const auto& [sample, delta] : expected) EXPECT_EQ(moved(sample), delta) << sample;
  // Read between calls: the session is back in the pool, none in use.
  EXPECT_EQ(after.at("qk_db_sessions_in_use"), 0);
  EXPECT_EQ(after.at("qk_db_sessions_idle"), 1);
  EXPECT_EQ(after.at("qk_healthy"), 1);
  EXPECT_EQ(after.at("qk_build_info{version=\"" QK_VERSION "\"}"), 1);
  // 1 << 20 is 1 MiB, a floor any running serve exceeds.
  EXPECT_GT(after.at("process_resident_memory_bytes"), 1 << 20);
  // (Wine answers no handle count for a Windows process.)
  if (!testing::IsWindowsExecutable(testing::ExecutableUnderTest())) {
    EXPECT_GT(after.at("process_open_fds"), 3);
  }
  EXPECT_GT(after.at("process_cpu_seconds_total"), 0);
  // The start time must fall within the last 600 seconds and not in the future.
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_LE(after.at("process_start_time_seconds"), now);
  EXPECT_GT(after.at("process_start_time_seconds"), now - 600);

  if (!fs::exists("/usr/bin/promtool"))
    GTEST_SKIP() << "promtool not installed (Debian package prometheus)";
  testing::RunOptions check;
  check.env = testing::InheritedEnvironment();
  check.input = text;
  // promtool reads the exposition from stdin; a zero exit with no output on either stream means it
  // found nothing to report.
  const testing::ProcessResult lint =
      testing::Run({"/usr/bin/promtool", "check", "metrics"}, check);
  EXPECT_EQ(lint.exit_code, 0);
  EXPECT_EQ(lint.out + lint.err, "") << text;
}

}  // namespace
}  // namespace qk
