// Running the service under test: a folder of its own (the executable and
// its start-up file side by side), `serve` on a free loopback port, one CGI
// request, and the real SOAP clients.
#pragma once

#include <signal.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/wine.h"

namespace qk::testing {

// The executable under test (the QK_EXE environment variable).
std::string ExecutableUnderTest();

// A temporary folder holding a copy of the executable (a hard link when the
// file system allows). The service finds its start-up file, spool folder and
// relative database paths beside the real path of its executable, so a
// symbolic link would not do. Removed with its content on destruction.
class ServiceDir {
 public:
  explicit ServiceDir(const std::string& exe = ExecutableUnderTest());
  ~ServiceDir();
  ServiceDir(const ServiceDir&) = delete;
  ServiceDir& operator=(const ServiceDir&) = delete;

  const std::string& path() const { return path_; }
  const std::string& exe() const { return exe_; }
  // Writes `content` to `name` inside the folder; the file's full path.
  std::string WriteFile(const std::string& name, const std::string& content) const;
  // The start-up file "Arquivo_Dados_Banco.ini" (section BANCO, CRLF lines).
  std::string WriteIni(const std::string& servidor, const std::string& usuario,
                       const std::string& senha) const;

 private:
  std::string path_;
  std::string exe_;
};

// Creates an embedded demo ERP "demo_erp.db" in `dir` with the executable's
// demo-erp command, and the start-up file that points the service at it.
void CreateDemoErp(const ServiceDir& dir, int products = 50, int customers = 10);

// The service answering HTTP on a loopback port.
class HttpService {
 public:
  virtual ~HttpService() = default;
  virtual uint16_t port() const = 0;
  virtual std::string url() const { return "http://127.0.0.1:" + std::to_string(port()); }
};

// Why `exe` cannot run `serve`, or "" when it can: a build may leave the
// standalone server out. Asked once per executable.
std::string ServeUnavailable(const std::string& exe = ExecutableUnderTest());

// Skips the current test when the executable under test has no `serve`.
#define QK_SKIP_WITHOUT_SERVE()                                                         \
  if (const std::string qk_why = ::qk::testing::ServeUnavailable(); !qk_why.empty()) \
  GTEST_SKIP() << qk_why

// Skips the current test when the executable under test is the Windows
// build (`why`: what the test needs that only the Linux build has).
#define QK_SKIP_ON_WINDOWS_BUILD(why)                                           \
  if (::qk::testing::IsWindowsExecutable(::qk::testing::ExecutableUnderTest())) \
  GTEST_SKIP() << "Windows build: " << why

// `exe` over HTTP: `serve` when it has it, else a CgiGateway that runs it as
// a CGI program for each request; with QK_TEST_FACE=fastcgi, one FastCGI
// process of it (support/fastcgi_app.h).
std::unique_ptr<HttpService> StartHttpService(const std::string& exe = ExecutableUnderTest());

// `exe serve --host 127.0.0.1 --port 0 …`, started and listening (over
// HTTPS when the arguments give a certificate); stopped (SIGTERM, then
// SIGKILL) on destruction.
class ServeProcess : public HttpService {
 public:
  explicit ServeProcess(const std::string& exe = ExecutableUnderTest(),
                        const std::vector<std::string>& extra_args = {});
  ~ServeProcess() override;

  uint16_t port() const override { return port_; }
  std::string url() const override {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_);
  }
  // Standard error so far: the request log.
  std::string log() const { return process_->err(); }
  bool WaitForLog(const std::string& text) const;
  // Sends `signal`; the exit code. The Windows build has no SIGTERM: Wine
  // ends the process at once. It is asked to stop as a console program is,
  // with Ctrl-C (SIGINT under Wine), instead.
  int Stop(int signal = SIGTERM);
  pid_t pid() const { return process_->pid(); }

 private:
  std::unique_ptr<BackgroundProcess> process_;
  std::string scheme_ = "http";
  uint16_t port_ = 0;
  bool windows_ = false;  // the Windows build, under Wine
};

struct CgiCall {
  std::string method = "POST";
  std::string path_info;
  std::optional<std::string> soap_action;  // HTTP_SOAPACTION as given
  std::string body;
  Environment extra;  // more CGI variables, or overrides
  bool record = true;  // a POST's answer goes to the answer record
};

struct CgiAnswer {
  int exit_code = -1;
  int status = 0;  // from the "Status:" header
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string log;  // standard error
  std::string header(const std::string& lower_name) const {
    const auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// Runs `exe` once as a CGI program for `call`.
CgiAnswer RunCgi(const std::string& exe, const CgiCall& call);

// The CGI variables of `call`, as RunCgi sets them.
Environment CgiEnvironment(const CgiCall& call);
// What a CGI program wrote for `call` (`out`, `err`), read as its answer;
// a POST's body goes to the answer record unless the call says not.
CgiAnswer ParseCgiOutput(const CgiCall& call, int exit_code, const std::string& out,
                         const std::string& err);

// The SOAPAction of QK_Marca.Pesquisar, the call many tests make.
inline constexpr char kMarcaAction[] = "\"urn:uQKMarcaIntf-QK_Marca#Pesquisar\"";

// A SOAP 1.1 envelope around one call element in namespace `ns`.
std::string SoapEnvelope(const std::string& operation, const std::string& ns,
                         const std::string& params_xml = "");

// The fault string of a SOAP answer, or "" when it is none.
std::string FaultString(const std::string& xml);

// Runs a client script of tests/clients with PHP or with Debian's Python
// (/usr/bin/python3, where python3-zeep and python3-suds live); `env` is
// added to the inherited environment.
ProcessResult RunPhp(const std::string& script, const std::vector<std::string>& args,
                     const Environment& env = {});
ProcessResult RunPython(const std::string& script, const std::vector<std::string>& args,
                        const Environment& env = {});

}  // namespace qk::testing
