// deploy/apache/ecommerce_qk.conf end to end: a real Apache httpd (Debian
// apache2, mod_cgid, mod_ssl, mod_auth_basic) started by the test with a
// generated server configuration that includes the site file unchanged,
// running the executable as CGI on the catalogue's fixture ERP over HTTPS
// with a certificate made here, for a caller added with `htpasswd -B`; PHP's
// SoapClient reads the WSDL through Apache and calls through it with the
// caller's credentials.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalog_fixture.h"
#include "support/http_client.h"
#include "support/process.h"
#include "support/web_server.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RepoPath;

constexpr const char kApache[] = "/usr/sbin/apache2";
constexpr const char kModules[] = "/usr/lib/apache2/modules";
constexpr const char kCaller[] = "loja1";
constexpr const char kCallerPassword[] = "loja1 Senha-do-apache";

testing::RunOptions Inherited(const std::string& input = "") {
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  options.input = input;
  return options;
}

// The site's TLS files and password file, as its comment says.
struct Credentials : testing::SiteCredentials {
  explicit Credentials(const testing::TempFolder& root)
      : SiteCredentials(root, kCaller, kCallerPassword) {}
};

// The service installed as the site's comment says, on the catalogue's
// fixture ERP with two brands.
struct Installed : testing::InstalledService {
  explicit Installed(const testing::TempFolder& root)
      : InstalledService(root, catalog_test::Fixture().path(), catalog_test::kUsuario,
                         catalog_test::kSenha,
                         "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Brastemp', "
                         "'S'), (6, 'Arno', NULL)") {}
};

std::string ServerConfig(const testing::TempFolder& root, const Installed& installed,
                         const Credentials& credentials, uint16_t port) {
  const std::string& r = root.path();
  std::string conf = "ServerRoot \"" + r + "\"\nDefaultRuntimeDir \"" + r + "\"\n";
  conf += "PidFile \"" + r + "/httpd.pid\"\nErrorLog \"" + r + "/error.log\"\nLogLevel warn\n";
  conf += "Listen 127.0.0.1:" + std::to_string(port) + "\nServerName 127.0.0.1\n";
  for (const char* m : {"mpm_event", "authz_core", "alias", "cgid", "ssl", "socache_shmcb",
                        "auth_basic", "authn_core", "authn_file", "authz_user"})
    conf += std::string("LoadModule ") + m + "_module " + kModules + "/mod_" + m + ".so\n";
  conf += "StartServers 1\nServerLimit 1\nThreadsPerChild 8\nMaxRequestWorkers 8\n";
  conf += "ScriptSock \"" + r + "/cgid.sock\"\n" + installed.user;
  conf += "Define QK_HOME \"" + installed.home + "\"\n";
  conf += "Define QK_PORT " + std::to_string(port) + "\n";
  conf += "Define QK_TLS_CERT \"" + credentials.cert + "\"\n";
  conf += "Define QK_TLS_KEY \"" + credentials.key + "\"\n";
  conf += "Define QK_CALLERS \"" + credentials.callers + "\"\n";
  conf += "Include \"" + RepoPath("deploy/apache/ecommerce_qk.conf") + "\"\n";
  return conf;
}

class DeployApache : public ::testing::Test {
 protected:
  void SetUp() override {
    QK_SKIP_ON_WINDOWS_BUILD("Apache's site is the Linux deployment");
    if (access(kApache, X_OK) != 0)
      GTEST_SKIP() << kApache << " is not installed (apt-get install apache2)";
    installed_ = std::make_unique<Installed>(root_);
    credentials_ = std::make_unique<Credentials>(root_);
    port_ = testing::FreeLoopbackPort();
    const std::string conf =
        root_.Write("httpd.conf", ServerConfig(root_, *installed_, *credentials_, port_));
    apache_ = std::make_unique<testing::WebServer>(
        std::vector<std::string>{kApache, "-DFOREGROUND", "-f", conf}, port_,
        root_.path() + "/error.log");
  }

  std::string server() const { return "https://127.0.0.1:" + std::to_string(port_); }
  std::string url() const { return server() + "/ecommerce_qk"; }
  std::string error_log() const { return ReadFile(root_.path() + "/error.log"); }

  testing::TempFolder root_{"qk_apache"};
  std::unique_ptr<Installed> installed_;
  std::unique_ptr<Credentials> credentials_;
  uint16_t port_ = 0;
  std::unique_ptr<testing::WebServer> apache_;
};

TEST_F(DeployApache, SoapClientCallsThroughApache) {
  const testing::ProcessResult php = testing::RunPhp(
      "calls.php",
      {url(), "QK_Marca", R"([["Pesquisar",[0]],["Pesquisar",[6]],["Pesquisar",[404]]])",
       "codigo_marca,marca"},
      {{"QK_CALLER", kCaller},
       {"QK_PASSWORD", kCallerPassword},
       {"QK_CAFILE", credentials_->cert}});
  ASSERT_EQ(php.exit_code, 0) << php.err << php.out << error_log();
  EXPECT_EQ(php.out,
            "0\tOK\t5,\"Brastemp\"; 6,\"Arno\"\n"
            "0\tOK\t6,\"Arno\"\n"
            "7\tA requisição não possui dados para o filtro.\t\n");
  // Each call's log line, with the caller Apache authenticated, lands in
  // Apache's error log.
  EXPECT_NE(error_log().find("soap QK_Marca.Pesquisar by loja1 200"), std::string::npos);
}

// GET through Apache with curl (Apache sends CGI answers chunked), trusting
// `cafile`, as `credential` (NAME:PASSWORD, given to curl on its standard
// input, not its command line; none when empty); the path is sent as
// written.
testing::HttpAnswer Fetch(const std::string& url, const std::string& cafile,
                          const std::string& credential = "") {
  std::string config = "url = \"" + url + "\"\n";
  if (!credential.empty()) config += "user = \"" + credential + "\"\n";
  const testing::ProcessResult r = testing::Run({"/usr/bin/curl", "-s", "--path-as-is", "--cacert",
                                                 cafile, "-w", "\n%{http_code}", "-K", "-"},
                                                Inherited(config));
  testing::HttpAnswer answer;
  const size_t last = r.out.rfind('\n');
  answer.body = r.out.substr(0, last);
  answer.status = std::atoi(r.out.c_str() + last + 1);
  return answer;
}

TEST_F(DeployApache, WsdlNamesApachesUrlAndTheStartUpFileIsNeverServed) {
  const std::string caller = std::string(kCaller) + ":" + kCallerPassword;
  const testing::HttpAnswer wsdl = Fetch(url() + "/wsdl/QK_Marca", credentials_->cert, caller);
  EXPECT_EQ(wsdl.status, 200);
  EXPECT_NE(wsdl.body.find("location=\"" + url() + "/soap/QK_Marca\""), std::string::npos)
      << wsdl.body;
  // Only the executable is mapped: the folder's other files are not reachable,
  // and a path below the script is the service's (its info page), never a file.
  const std::string server = this->server();
  const std::pair<const char*, int> paths[] = {
      {"/ecommerce_qk/Arquivo_Dados_Banco.ini", 200},
      {"/Arquivo_Dados_Banco.ini", 404},
      {"/ecommerce_qk/../Arquivo_Dados_Banco.ini", 404},
      {"/ecommerce_qk/../ecommerce_qk/Arquivo_Dados_Banco.ini", 200},
      // CGI mode has no health or metrics route: these are the info page too.
      {"/ecommerce_qk/health", 200},
      {"/ecommerce_qk/metrics", 200},
  };
  for (const auto& [path, status] : paths) {
    SCOPED_TRACE(path);
    const testing::HttpAnswer a = Fetch(server + path, credentials_->cert, caller);
    EXPECT_EQ(a.status, status);
    EXPECT_EQ(a.body.find(catalog_test::kSenha), std::string::npos);
    EXPECT_EQ(a.body.find("SENHA"), std::string::npos);
    if (status == 200) {
      EXPECT_NE(a.body.find("Service Info Page"), std::string::npos);
    }
  }
}

TEST_F(DeployApache, OnlyCallersOverTlsReachTheService) {
  const std::string good = std::string(kCaller) + ":" + kCallerPassword;
  const struct {
    std::string url;
    std::string credential;
    int status;
  } cases[] = {
      {url() + "/", good, 200},
      {url() + "/", "", 401},
      {url() + "/wsdl/QK_Marca", std::string(kCaller) + ":errada", 401},
      {url() + "/wsdl/QK_Marca", std::string("loja2:") + kCallerPassword, 401},
      // Plain HTTP to the site's port is refused by Apache itself.
      {"http://127.0.0.1:" + std::to_string(port_) + "/ecommerce_qk/", good, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + c.credential);
    const testing::HttpAnswer a = Fetch(c.url, credentials_->cert, c.credential);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.body.find("Service Info Page") != std::string::npos, c.status == 200);
  }
  // Refused callers never started the executable: the one line it wrote is
  // the good caller's.
  const std::string log = error_log();
  EXPECT_NE(log.find(" info - by loja1 200 "), std::string::npos) << log;
  EXPECT_EQ(log.find(" 401 "), std::string::npos) << log;
  EXPECT_EQ(log.find(kCallerPassword), std::string::npos);
  EXPECT_EQ(ReadFile(credentials_->callers).find(kCallerPassword), std::string::npos);
}

}  // namespace
}  // namespace qk
