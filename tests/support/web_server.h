// Web servers in front of the service for the deployment tests (Apache httpd
// running it as CGI, nginx balancing serve instances): each is started by the
// test as its own child process, in the foreground, with its configuration,
// logs and pid file in a temporary folder, on a free loopback port.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"

namespace qk::testing {

// A loopback port that nothing listened on a moment ago.
uint16_t FreeLoopbackPort();

// True once a TCP connection to 127.0.0.1:`port` succeeds.
bool WaitForPort(uint16_t port, std::chrono::milliseconds timeout);

// A file of the repository (`relative` to its root), e.g. "deploy/apache/x.conf".
std::string RepoPath(const std::string& relative);
std::string ReadFile(const std::string& path);
// `text` with every `from` replaced by `to`; throws when `from` is absent, so
// a test notices when the file it adapts has changed.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// A server started in the foreground by `argv`, ready once it accepts
// connections on `port`; stopped with SIGTERM (then SIGKILL) on destruction.
// `error_log` is shown when it does not start.
class WebServer {
 public:
  WebServer(const std::vector<std::string>& argv, uint16_t port, std::string error_log);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;
  uint16_t port() const { return port_; }

 private:
  std::unique_ptr<BackgroundProcess> process_;
  uint16_t port_;
};

// A web server site's TLS files and password file, made as the sites in
// deploy/ say: a certificate for 127.0.0.1 and one caller whose password
// htpasswd -B reads from standard input.
struct SiteCredentials {
  SiteCredentials(const TempFolder& root, const std::string& caller, const std::string& password);
  std::string cert, key, callers;
};

// The service installed as the sites' comments say: the executable, its
// start-up file naming `erp` (copied in as erp.db, then changed by `sql`,
// SQLite's SQL) with the login `usuario`/`senha`, in one folder owned by the
// user the web server runs it as (www-data when the test runs as root, else
// the test's own user).
struct InstalledService {
  InstalledService(const TempFolder& root, const std::string& erp, const std::string& usuario,
                   const std::string& senha, const std::string& sql = "");
  std::string home;
  std::string user;  // User/Group lines for an Apache configuration
};

}  // namespace qk::testing
