// FastCGI mode end to end: the executable started as a process manager
// starts it (spawn-fcgi: a listening socket as standard input) on the
// catalogue's fixture ERP, called with the FastCGI protocol directly, and
// through the deployment files' web servers: Apache with mod_fcgid
// (deploy/apache/ecommerce_qk_fcgid.conf) and nginx with spawn-fcgi
// (deploy/nginx/ecommerce_qk_fastcgi.conf), both over HTTPS for a caller
// added with `htpasswd -B`, called by PHP's SoapClient.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalog_fixture.h"
#include "support/backend.h"
#include "support/fastcgi_app.h"
#include "support/process.h"
#include "support/service.h"
#include "support/web_server.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using testing::CgiAnswer;
using testing::CgiCall;
using testing::ReadFile;
using testing::RepoPath;
using testing::ReplaceAll;

constexpr const char kSpawnFcgi[] = "/usr/bin/spawn-fcgi";
using testing::kMarcaAction;
constexpr const char kBrands[] =
    "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Brastemp', 'S'), (6, 'Arno', NULL)";

CgiCall Soap(const std::string& body, const std::string& path = "/soap/QK_Marca") {
  CgiCall call;
  call.path_info = path;
  call.soap_action = kMarcaAction;
  call.body = body;
  call.record = false;
  return call;
}

CgiCall Marca(int codigo) {
  return Soap(testing::SoapEnvelope("Pesquisar", "urn:uQKMarcaIntf-QK_Marca",
                                    "<Codigo_Marca>" + std::to_string(codigo) + "</Codigo_Marca>"));
}

CgiCall Get(const std::string& path, const std::string& query = "") {
  CgiCall call;
  call.method = "GET";
  call.path_info = path;
  if (!query.empty()) call.extra["QUERY_STRING"] = query;
  return call;
}

// A log line less its time and duration ("soap QK_Marca.Pesquisar 200").
std::string LogShape(std::string line) {
  if (line.size() < 24) return line;
  line.erase(0, 24);
  const size_t ms = line.rfind(' ', line.rfind(" ms") - 1);
  return ms == std::string::npos ? line : line.substr(0, ms);
}

// True while `pid` runs the executable `exe` (not a zombie, not another
// program): the process a manager started is the one still answering.
bool Runs(pid_t pid, const std::string& exe) {
  std::error_code ec;
  const fs::path running = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return !ec && fs::equivalent(running, exe, ec);
}

class FastCgi : public ::testing::Test {
 protected:
  void SetUp() override {
    QK_SKIP_ON_WINDOWS_BUILD("the FastCGI process is started here by spawn-fcgi");
    if (access(kSpawnFcgi, X_OK) != 0)
      GTEST_SKIP() << kSpawnFcgi << " is not installed (apt-get install spawn-fcgi)";
    fs::copy_file(catalog_test::Fixture().path(), erp());
    testing::ExecSql(erp(), kBrands);
    dir_.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha);
    app_ = std::make_unique<testing::FastCgiProcess>(dir_.exe());
  }

  std::string erp() const { return dir_.path() + "/erp.db"; }
  // The call answers the brands' query with code 0 and holds `marca`.
  void ExpectGood(const CgiAnswer& a, const std::string& marca) const {
    EXPECT_EQ(a.status, 200) << a.body << a.log;
    EXPECT_NE(a.body.find("<Codigo>0</Codigo>"), std::string::npos) << a.body;
    EXPECT_NE(a.body.find(marca), std::string::npos) << a.body;
    EXPECT_TRUE(Runs(app_->pid(), dir_.exe())) << app_->err();
  }

  testing::ServiceDir dir_;
  std::unique_ptr<testing::FastCgiProcess> app_;
};

TEST_F(FastCgi, AnswersByteForByteAsTheCgiProgramWithItsLogLine) {
  CgiCall bad_length = Marca(5);
  bad_length.extra["CONTENT_LENGTH"] = "12x";
  CgiCall iis = Get("/ecommerce_qk/ecommerce_qk.exe/wsdl/QK_Marca");
  iis.extra["SCRIPT_NAME"] = "/ecommerce_qk/ecommerce_qk.exe";
  iis.extra["SERVER_SOFTWARE"] = "Microsoft-IIS/10.0";
  CgiCall by_caller = Marca(6);
  by_caller.extra["REMOTE_USER"] = "loja1";
  const std::pair<const char*, CgiCall> calls[] = {
      {"found", Marca(0)},
      {"not found", Marca(404)},
      {"by a caller", by_caller},
      {"not SOAP", Soap("<nada")},
      {"unknown operation", Soap(testing::SoapEnvelope("Nada", "urn:uQKMarcaIntf-QK_Marca"))},
      {"bad length", bad_length},
      {"wsdl", Get("/wsdl/QK_Marca")},
      {"document wsdl", Get("/wsdl/QK_Marca", "style=document")},
      {"wsdl list", Get("/wsdl")},
      {"wsil", Get("/inspection.wsil")},
      {"info", Get("/")},
      {"iis path", iis},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const CgiAnswer cgi = testing::RunCgi(dir_.exe(), call);
    const CgiAnswer fcgi = app_->Call(call);
    EXPECT_EQ(fcgi.exit_code, 0);  // the request ended
    EXPECT_EQ(fcgi.status, cgi.status);
    EXPECT_EQ(fcgi.headers, cgi.headers);
    EXPECT_EQ(fcgi.body, cgi.body);
    EXPECT_EQ(LogShape(fcgi.log), LogShape(cgi.log)) << fcgi.log;
    EXPECT_EQ(std::count(fcgi.log.begin(), fcgi.log.end(), '\n'), 1) << fcgi.log;
  }
  EXPECT_TRUE(Runs(app_->pid(), dir_.exe()));
}

TEST_F(FastCgi, EveryCallReadsTheStartUpFileAsTheCgiProgramDoes) {
  ExpectGood(app_->Call(Marca(5)), "Brastemp");
  dir_.WriteIni("sqlite:erp.db", catalog_test::kUsuario, "errada");
  const CgiAnswer refused = app_->Call(Marca(5));
  EXPECT_EQ(refused.body, testing::RunCgi(dir_.exe(), Marca(5)).body);
  EXPECT_EQ(refused.body.find("Brastemp"), std::string::npos);
  dir_.WriteIni("sqlite:erp.db", catalog_test::kUsuario, catalog_test::kSenha);
  ExpectGood(app_->Call(Marca(5)), "Brastemp");
}

TEST_F(FastCgi, EachFaultIsFollowedByAGoodCallOnTheSameProcess) {
  ExpectGood(app_->Call(Marca(5)), "Brastemp");
  const pid_t pid = app_->pid();

  // A call whose statement fails in the database: the status record says
  // so, and the session it used is not the next call's trouble.
  testing::ExecSql(erp(), "ALTER TABLE QKMARCA RENAME TO QKMARCA_FORA");
  const CgiAnswer failed = app_->Call(Marca(5));
  EXPECT_EQ(failed.status, 200);
  EXPECT_NE(failed.body.find("ORA-00942"), std::string::npos) << failed.body;
  testing::ExecSql(erp(), "ALTER TABLE QKMARCA_FORA RENAME TO QKMARCA");
  ExpectGood(app_->Call(Marca(5)), "Brastemp");

  // A client that goes away in the middle of a long answer (some megabytes,
  // more than the socket holds): the process's writes fail, the call ends.
  testing::ExecSql(erp(),
                   "WITH RECURSIVE n(c) AS (SELECT 100 UNION ALL SELECT c + 1 FROM n WHERE c < "
                   "30099) INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) SELECT c, 'Marca ' || c "
                   "|| ' ' || hex(randomblob(12)), 'S' FROM n");
  testing::FastCgiOptions hang_up;
  hang_up.hang_up_after = 1000;
  const CgiCall all = Marca(0);
  const testing::FastCgiExchange cut = testing::FastCgiRequest(
      app_->socket_path(), testing::CgiEnvironment(all), all.body, hang_up);
  EXPECT_FALSE(cut.ended);
  EXPECT_GE(cut.out.size(), 1000u);
  ExpectGood(app_->Call(Marca(6)), "Arno");

  // The database replaced by another file between two calls (a restore):
  // the sessions on the old file are not used for the new one. (The test's
  // own writes above are first moved from the write-ahead log into the old
  // file, as a restore takes the database whole.)
  testing::ExecSql(erp(), "PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string restored = dir_.path() + "/restored.db";
  fs::copy_file(catalog_test::Fixture().path(), restored);
  testing::ExecSql(restored, "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Consul', 'S')");
  fs::rename(restored, erp());
  // Through Oracle a restore is a server restart: the pooled session's call
  // answers the lost connection, as serve's does, and the next logs in anew.
  if (testing::OnOracle()) {
    const CgiAnswer lost = app_->Call(Marca(5));
    EXPECT_NE(lost.body.find("ORA-03113"), std::string::npos) << lost.body;
  }
  ExpectGood(app_->Call(Marca(5)), "Consul");
  EXPECT_EQ(app_->Call(Marca(6)).body, testing::RunCgi(dir_.exe(), Marca(6)).body);

  EXPECT_EQ(app_->pid(), pid);
}

TEST_F(FastCgi, StopRequestLetsTheCallInProgressFinish) {
  ExpectGood(app_->Call(Marca(5)), "Brastemp");
  // SIGTERM while the process reads a request's body: the request is
  // answered whole, then the process ends.
  testing::FastCgiOptions options;
  options.before_body_end = [this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it takes the request
    kill(app_->pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  const CgiCall call = Marca(5);
  const CgiAnswer answer = testing::AsCgiAnswer(testing::FastCgiRequest(
      app_->socket_path(), testing::CgiEnvironment(call), call.body, options));
  EXPECT_EQ(answer.exit_code, 0);
  EXPECT_NE(answer.body.find("Brastemp"), std::string::npos) << answer.body;
  EXPECT_EQ(app_->Stop(0, std::chrono::seconds(5)), 0) << app_->err();
}

TEST_F(FastCgi, StopRequestEndsAProcessWaitingForACall) {
  ExpectGood(app_->Call(Marca(5)), "Brastemp");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(app_->Stop(SIGTERM, std::chrono::seconds(5)), 0) << app_->err();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// --- Through the web servers of deploy/ -------------------------------------

constexpr const char kCaller[] = "loja1";
constexpr const char kCallerPassword[] = "loja1 Senha-do-fastcgi";

// Three calls by PHP's SoapClient through `url` with the caller's
// credentials, trusting `cafile`.
void ExpectPhpCallsAnswered(const std::string& url, const std::string& cafile,
                            const std::string& log_file) {
  const testing::ProcessResult php = testing::RunPhp(
      "calls.php",
      {url, "QK_Marca", R"([["Pesquisar",[0]],["Pesquisar",[6]],["Pesquisar",[404]]])",
       "codigo_marca,marca"},
      {{"QK_CALLER", kCaller}, {"QK_PASSWORD", kCallerPassword}, {"QK_CAFILE", cafile}});
  ASSERT_EQ(php.exit_code, 0) << php.err << php.out << ReadFile(log_file);
  EXPECT_EQ(php.out,
            "0\tOK\t5,\"Brastemp\"; 6,\"Arno\"\n"
            "0\tOK\t6,\"Arno\"\n"
            "7\tA requisição não possui dados para o filtro.\t\n");
  // Each call's log line, with the caller the web server authenticated,
  // lands in the web server's error log (it may come a moment later).
  for (int i = 0; i < 50 && ReadFile(log_file).find("soap QK_Marca.Pesquisar by loja1 200") ==
                                std::string::npos;
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NE(ReadFile(log_file).find("soap QK_Marca.Pesquisar by loja1 200"), std::string::npos)
      << ReadFile(log_file);
}

// Processes that run `exe` now.
int RunningCopiesOf(const std::string& exe) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc"))
    if (std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0])) &&
        Runs(std::stoi(e.path().filename().string()), exe))
      ++n;
  return n;
}

TEST(FastCgiApache, ModFcgidKeepsTheProcessesAndAnswersAsTheCgiSite) {
  QK_SKIP_ON_WINDOWS_BUILD("Apache's site is the Linux deployment");
  constexpr const char kApache[] = "/usr/sbin/apache2";
  constexpr const char kModules[] = "/usr/lib/apache2/modules";
  if (access(kApache, X_OK) != 0 || access("/usr/lib/apache2/modules/mod_fcgid.so", R_OK) != 0)
    GTEST_SKIP() << "apache2 with mod_fcgid is not installed (apt-get install apache2 "
                    "libapache2-mod-fcgid)";
  const testing::TempFolder root("qk_fcgid");
  const testing::InstalledService installed(root, catalog_test::Fixture().path(),
                                            catalog_test::kUsuario, catalog_test::kSenha, kBrands);
  const testing::SiteCredentials credentials(root, kCaller, kCallerPassword);
  const uint16_t port = testing::FreeLoopbackPort();
  const std::string& r = root.path();
  std::string conf = "ServerRoot \"" + r + "\"\nDefaultRuntimeDir \"" + r + "\"\n";
  conf += "PidFile \"" + r + "/httpd.pid\"\nErrorLog \"" + r + "/error.log\"\nLogLevel warn\n";
  conf += "Listen 127.0.0.1:" + std::to_string(port) + "\nServerName 127.0.0.1\n";
  for (const char* m : {"mpm_event", "authz_core", "alias", "fcgid", "ssl", "socache_shmcb",
                        "auth_basic", "authn_core", "authn_file", "authz_user"})
    conf += std::string("LoadModule ") + m + "_module " + kModules + "/mod_" + m + ".so\n";
  conf += "StartServers 1\nServerLimit 1\nThreadsPerChild 8\nMaxRequestWorkers 8\n";
  conf += "FcgidIPCDir \"" + r + "/fcgid\"\nFcgidProcessTableFile \"" + r + "/fcgid_shm\"\n";
  conf += installed.user;
  conf += "Define QK_HOME \"" + installed.home + "\"\n";
  conf += "Define QK_PORT " + std::to_string(port) + "\n";
  conf += "Define QK_TLS_CERT \"" + credentials.cert + "\"\n";
  conf += "Define QK_TLS_KEY \"" + credentials.key + "\"\n";
  conf += "Define QK_CALLERS \"" + credentials.callers + "\"\n";
  conf += "Include \"" + RepoPath("deploy/apache/ecommerce_qk_fcgid.conf") + "\"\n";
  fs::create_directory(r + "/fcgid");
  if (geteuid() == 0) testing::Run({"/bin/chown", "www-data:www-data", r + "/fcgid"}, {});
  const std::string exe = installed.home + "/ecommerce_qk";
  {
    const testing::WebServer apache({kApache, "-DFOREGROUND", "-f", root.Write("httpd.conf", conf)},
                                    port, r + "/error.log");
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/ecommerce_qk";
    ExpectPhpCallsAnswered(url, credentials.cert, r + "/error.log");
    ExpectPhpCallsAnswered(url, credentials.cert, r + "/error.log");
    // The calls were answered by processes that stay for the next ones.
    const int running = RunningCopiesOf(exe);
    EXPECT_GE(running, 1);
    EXPECT_LE(running, 4);
  }
  // Stopping Apache stops them.
  for (int i = 0; i < 50 && RunningCopiesOf(exe) > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(RunningCopiesOf(exe), 0);
}

TEST(FastCgiNginx, SpawnFcgiProcessesBehindNginxAnswerAsTheCgiSite) {
  QK_SKIP_ON_WINDOWS_BUILD("nginx with spawn-fcgi is the Linux deployment");
  constexpr const char kNginx[] = "/usr/sbin/nginx";
  if (access(kNginx, X_OK) != 0 || access(kSpawnFcgi, X_OK) != 0)
    GTEST_SKIP() << "nginx and spawn-fcgi are not installed (apt-get install nginx spawn-fcgi)";
  const testing::TempFolder root("qk_nginx_fcgi");
  const testing::InstalledService installed(root, catalog_test::Fixture().path(),
                                            catalog_test::kUsuario, catalog_test::kSenha, kBrands);
  const testing::SiteCredentials credentials(root, kCaller, kCallerPassword);
  // The two processes of the site's upstream, as its units start them.
  const testing::FastCgiProcess one(installed.home + "/ecommerce_qk");
  const testing::FastCgiProcess two(installed.home + "/ecommerce_qk");

  const uint16_t port = testing::FreeLoopbackPort();
  std::string site = ReadFile(RepoPath("deploy/nginx/ecommerce_qk_fastcgi.conf"));
  site = ReplaceAll(site, "unix:/run/ecommerce_qk/fcgi-1.sock", "unix:" + one.socket_path());
  site = ReplaceAll(site, "unix:/run/ecommerce_qk/fcgi-2.sock", "unix:" + two.socket_path());
  site = ReplaceAll(site, "listen 443 ssl", "listen 127.0.0.1:" + std::to_string(port) + " ssl");
  site = ReplaceAll(site, "/etc/ssl/certs/ecommerce_qk.pem", credentials.cert);
  site = ReplaceAll(site, "/etc/ssl/private/ecommerce_qk.key", credentials.key);
  site = ReplaceAll(site, "/etc/nginx/ecommerce_qk.htpasswd", credentials.callers);
  const std::string& r = root.path();
  const std::string conf = root.Write(
      "nginx.conf",
      "daemon off;\nmaster_process off;\npid " + r + "/nginx.pid;\nerror_log " + r +
          "/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n" +
          "  client_body_temp_path " + r + "/body;\n  fastcgi_temp_path " + r +
          "/fastcgi;\n  include " + root.Write("site.conf", site) + ";\n}\n");
  const testing::WebServer nginx({kNginx, "-p", r, "-e", r + "/error.log", "-c", conf}, port,
                                 r + "/error.log");
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/ecommerce_qk";
  ExpectPhpCallsAnswered(url, credentials.cert, r + "/error.log");
  // The WSDL announces nginx's URL (curl reads the credential from its
  // standard input).
  testing::RunOptions curl;
  curl.env = testing::InheritedEnvironment();
  curl.input = "url = \"" + url + "/wsdl/QK_Marca\"\nuser = \"" + kCaller + ":" +
               kCallerPassword + "\"\n";
  const testing::ProcessResult wsdl =
      testing::Run({"/usr/bin/curl", "-s", "--cacert", credentials.cert, "-K", "-"}, curl);
  EXPECT_NE(wsdl.out.find("location=\"" + url + "/soap/QK_Marca\""), std::string::npos)
      << wsdl.out << wsdl.err;
  EXPECT_TRUE(Runs(one.pid(), installed.home + "/ecommerce_qk"));
  EXPECT_TRUE(Runs(two.pid(), installed.home + "/ecommerce_qk"));
}

}  // namespace
}  // namespace qk
