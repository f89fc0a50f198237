/*
 * Starts and prepares the web servers of the deployment tests. A test takes a port from
 * FreeLoopbackPort, adapts a RepoPath file with ReplaceAll, and writes it into a TempFolder. It
 * adds SiteCredentials and an InstalledService in that folder, then constructs a WebServer, which
 * blocks in WaitForPort until the server accepts connections. Members are destroyed in reverse
 * order, so a TempFolder declared before the WebServer outlives it and the server is stopped
 * before its files are removed.
 */
#include "support/web_server.h"

#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/erp_fixture.h"
#include "support/service.h"

namespace qk::testing {
namespace fs = std::filesystem;

namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

// Binds port 0 without listening, so the kernel chooses a port, and reads it back with
// getsockname. The socket is closed before returning, so another process may take the port before
// the server binds it.
uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(a.sin_port);
}

// Each attempt uses a fresh socket and is retried every 50 ms. A zero timeout returns false
// without any attempt.
bool WaitForPort(uint16_t port, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The parent of QK_TESTS_DIR is taken as the repository root, so "deploy/apache/x.conf" becomes
// <root>/deploy/apache/x.conf.
std::string RepoPath(const std::string& relative) {
  return (fs::path(QK_TESTS_DIR).parent_path() / relative).string();
}

// A missing or unreadable file reads as "", so a server that has not yet written its error log
// adds nothing to WebServer's failure message.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again: "a" to "aa" in "ab" gives "aab".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("'" + from + "' is not in the text");
  for (; at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TempFolder::TempFolder(const std::string& prefix) {
  std::string tmpl = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
  const std::string file = path_ + "/" + name;
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

WebServer::WebServer(const std::vector<std::string>& argv, uint16_t port, std::string error_log)
    : port_(port) {
  process_ = std::make_unique<BackgroundProcess>(argv, InheritedEnvironment());
  if (!WaitForPort(port, std::chrono::seconds(15)))
    throw std::runtime_error(argv[0] + " did not start: " + process_->err() + "\n" +
                             ReadFile(error_log));
}

WebServer::~WebServer() { process_->Stop(SIGTERM, std::chrono::seconds(10)); }

namespace {
RunOptions Inherited(const std::string& input = "") {
  RunOptions options;
  options.env = InheritedEnvironment();
  options.input = input;
  return options;
}
}  // namespace

SiteCredentials::SiteCredentials(const TempFolder& root, const std::string& caller,
                                 const std::string& password)
    : cert(root.path() + "/cert.pem"),
      key(root.path() + "/key.pem"),
      callers(root.path() + "/ecommerce_qk.htpasswd") {
  const ProcessResult req = Run(
      {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
       "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert},
      Inherited());
  if (req.exit_code != 0) throw std::runtime_error("openssl req: " + req.err);
  // -c creates the file afresh and -i takes the password from standard input, which
  // Inherited(password) supplies.
  const ProcessResult added =
      Run({"/usr/bin/htpasswd", "-B", "-i", "-c", callers, caller}, Inherited(password));
  if (added.exit_code != 0) throw std::runtime_error("htpasswd: " + added.err);
}

InstalledService::InstalledService(const TempFolder& root, const std::string& erp,
                                   const std::string& usuario, const std::string& senha,
                                   const std::string& sql)
    : home(root.path() + "/ecommerce_qk") {
  fs::create_directory(home);
  // copy_file with default options throws when the target exists, so each TempFolder holds at most
  // one InstalledService.
  fs::copy_file(ExecutableUnderTest(), home + "/ecommerce_qk");
  fs::copy_file(erp, home + "/erp.db");
  if (!sql.empty()) ExecSql(home + "/erp.db", sql);
  // SERVIDOR names erp.db relative to the folder, so it resolves beside the copied executable in
  // `home`.
  std::ofstream(home + "/Arquivo_Dados_Banco.ini")
      << "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=" << usuario << "\r\nSENHA=" << senha
      << "\r\n";
  fs::permissions(home + "/Arquivo_Dados_Banco.ini",
                  fs::perms::owner_read | fs::perms::owner_write);
  // Only root can give the files away. Otherwise everything stays the test user's and `user` stays
  // empty, so the Apache configuration gets no User/Group lines.
  if (geteuid() == 0) {
    const passwd* pw = getpwnam("www-data");
    if (!pw) throw std::runtime_error("no user www-data");
    // The web server's children and the programs they run are www-data:
    // they need to pass through the test's folder and own the service's.
    fs::permissions(root.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // The iterator visits what is inside `home` but not `home` itself, hence the separate chown
    // after the loop.
    for (const auto& e : fs::recursive_directory_iterator(home))
      if (chown(e.path().c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
    if (chown(home.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
    user = "User www-data\nGroup www-data\n";
  }
}

}  // namespace qk::testing
