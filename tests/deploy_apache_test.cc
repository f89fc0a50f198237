// deploy/apache/ecommerce_qk.conf end to end: a real Apache httpd (Debian
// apache2, mod_cgid) started by the test with a generated server
// configuration that includes the site file unchanged, running the executable
// as CGI on the catalogue's fixture ERP; PHP's SoapClient reads the WSDL
// through Apache and calls through it.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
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

// The service installed as the site's comment says: the executable, its
// start-up file and its ERP in one folder owned by the user CGI programs run
// as (www-data when the test runs as root, else the test's own user).
struct Installed {
  explicit Installed(const testing::TempFolder& root) : home(root.path() + "/ecommerce_qk") {
    fs::create_directory(home);
    fs::copy_file(testing::ExecutableUnderTest(), home + "/ecommerce_qk");
    fs::copy_file(catalog_test::Fixture().path(), home + "/erp.db");
    std::ofstream(home + "/Arquivo_Dados_Banco.ini")
        << "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=" << catalog_test::kUsuario
        << "\r\nSENHA=" << catalog_test::kSenha << "\r\n";
    fs::permissions(home + "/Arquivo_Dados_Banco.ini",
                    fs::perms::owner_read | fs::perms::owner_write);
    testing::ExecSql(home + "/erp.db",
                     "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Brastemp', 'S'), "
                     "(6, 'Arno', NULL)");
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("www-data");
      if (!pw) throw std::runtime_error("no user www-data");
      // Apache's children and its CGI programs run as www-data: they need to
      // pass through the test's folder and own the service's.
      fs::permissions(root.path(),
                      fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
      for (const auto& e : fs::recursive_directory_iterator(home))
        if (chown(e.path().c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
      if (chown(home.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
      user = "User www-data\nGroup www-data\n";
    }
  }
  std::string home;
  std::string user;  // User/Group lines for the server configuration
};

std::string ServerConfig(const testing::TempFolder& root, const Installed& installed,
                         uint16_t port) {
  const std::string& r = root.path();
  std::string conf = "ServerRoot \"" + r + "\"\nDefaultRuntimeDir \"" + r + "\"\n";
  conf += "PidFile \"" + r + "/httpd.pid\"\nErrorLog \"" + r + "/error.log\"\nLogLevel warn\n";
  conf += "Listen 127.0.0.1:" + std::to_string(port) + "\nServerName 127.0.0.1\n";
  for (const char* m : {"mpm_event", "authz_core", "alias", "cgid"})
    conf += std::string("LoadModule ") + m + "_module " + kModules + "/mod_" + m + ".so\n";
  conf += "StartServers 1\nServerLimit 1\nThreadsPerChild 8\nMaxRequestWorkers 8\n";
  conf += "ScriptSock \"" + r + "/cgid.sock\"\n" + installed.user;
  conf += "Define QK_HOME \"" + installed.home + "\"\n";
  conf += "Include \"" + RepoPath("deploy/apache/ecommerce_qk.conf") + "\"\n";
  return conf;
}

class DeployApache : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kApache, X_OK) != 0)
      GTEST_SKIP() << kApache << " is not installed (apt-get install apache2)";
    installed_ = std::make_unique<Installed>(root_);
    port_ = testing::FreeLoopbackPort();
    const std::string conf = root_.Write("httpd.conf", ServerConfig(root_, *installed_, port_));
    apache_ = std::make_unique<testing::WebServer>(
        std::vector<std::string>{kApache, "-DFOREGROUND", "-f", conf}, port_,
        root_.path() + "/error.log");
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ecommerce_qk"; }

  testing::TempFolder root_{"qk_apache"};
  std::unique_ptr<Installed> installed_;
  uint16_t port_ = 0;
  std::unique_ptr<testing::WebServer> apache_;
};

TEST_F(DeployApache, SoapClientCallsThroughApache) {
  const testing::ProcessResult php =
      testing::RunPhp("calls.php", {url(), "QK_Marca",
                                    R"([["Pesquisar",[0]],["Pesquisar",[6]],["Pesquisar",[404]]])",
                                    "codigo_marca,marca"});
  ASSERT_EQ(php.exit_code, 0) << php.err << php.out << ReadFile(root_.path() + "/error.log");
  EXPECT_EQ(php.out,
            "0\tOK\t5,\"Brastemp\"; 6,\"Arno\"\n"
            "0\tOK\t6,\"Arno\"\n"
            "7\tA requisição não possui dados para o filtro.\t\n");
  // Each call's log line lands in Apache's error log.
  EXPECT_NE(ReadFile(root_.path() + "/error.log").find("soap QK_Marca.Pesquisar 200"),
            std::string::npos);
}

// GET through Apache with curl (Apache sends CGI answers chunked); the path
// is sent as written.
testing::HttpAnswer Fetch(const std::string& url) {
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  const testing::ProcessResult r =
      testing::Run({"/usr/bin/curl", "-s", "--path-as-is", "-w", "\n%{http_code}", url}, options);
  testing::HttpAnswer answer;
  const size_t last = r.out.rfind('\n');
  answer.body = r.out.substr(0, last);
  answer.status = std::atoi(r.out.c_str() + last + 1);
  return answer;
}

TEST_F(DeployApache, WsdlNamesApachesUrlAndTheStartUpFileIsNeverServed) {
  const testing::HttpAnswer wsdl = Fetch(url() + "/wsdl/QK_Marca");
  EXPECT_EQ(wsdl.status, 200);
  EXPECT_NE(wsdl.body.find("location=\"" + url() + "/soap/QK_Marca\""), std::string::npos)
      << wsdl.body;
  // Only the executable is mapped: the folder's other files are not reachable,
  // and a path below the script is the service's (its info page), never a file.
  const std::string server = "http://127.0.0.1:" + std::to_string(port_);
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
    const testing::HttpAnswer a = Fetch(server + path);
    EXPECT_EQ(a.status, status);
    EXPECT_EQ(a.body.find(catalog_test::kSenha), std::string::npos);
    EXPECT_EQ(a.body.find("SENHA"), std::string::npos);
    if (status == 200) {
      EXPECT_NE(a.body.find("Service Info Page"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qk
