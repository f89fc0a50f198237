/*
 * Runs the executable under test in a temporary folder of its own and talks to it. ServiceDir
 * holds a link or copy of the executable together with its start-up file. StartHttpService chooses
 * FastCGI, the standalone serve mode or a CGI gateway. The CGI helpers build the environment a web
 * server would set and split a CGI program's output into status, headers and body. SoapEnvelope
 * and FaultString build requests and read faults, and RunPhp and RunPython run the client scripts
 * with the inherited settings.
 */
#include "support/service.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <pugixml.hpp>
#include <stdexcept>

#include "support/backend.h"
#include "support/cgi_gateway.h"
#include "support/fastcgi_app.h"
#include "support/wine.h"

namespace qk::testing {
namespace fs = std::filesystem;

// QK_EXE wins when set and non-empty; otherwise the build-time QK_DEFAULT_EXE is used.
std::string ExecutableUnderTest() {
  const char* exe = getenv("QK_EXE");
  if (!exe || !*exe) exe = QK_DEFAULT_EXE;
  return exe;
}

ServiceDir::ServiceDir(const std::string& exe) {
  std::string tmpl = (fs::temp_directory_path() / "qk_service_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  exe_ = path_ + "/" + fs::path(exe).filename().string();
  std::error_code ec;
  // A hard link is tried first; if it fails, for example across file systems, the file is copied
  // instead, and a failed copy throws.
  fs::create_hard_link(exe, exe_, ec);
  if (ec) fs::copy_file(exe, exe_);
  // The Windows build loads the Oracle client library from beside itself,
  // where Windows looks for a DLL first.
  if (IsWindowsExecutable(exe) && OnOracle()) {
    const std::string dll = OciDllFor(exe);
    if (dll.empty()) throw std::runtime_error("no oci.dll for " + exe + " (set QK_OCI_DLL)");
    fs::copy_file(dll, path_ + "/oci.dll");
  }
}

ServiceDir::~ServiceDir() {
  std::error_code ec;
  // Removes the folder with everything written into it; errors go to ec and are ignored, so
  // destruction does not throw.
  fs::remove_all(path_, ec);
}

std::string ServiceDir::WriteFile(const std::string& name, const std::string& content) const {
  const std::string file = path_ + "/" + name;
  // Binary mode keeps the content's bytes as given, CRLF included; an existing file is replaced.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::string ServiceDir::WriteIni(const std::string& servidor, const std::string& usuario,
                                 const std::string& senha) const {
  // Lines end in CRLF, and the server value passes through ServidorFor together with this folder's
  // path.
  return WriteFile("Arquivo_Dados_Banco.ini", "[BANCO]\r\nSERVIDOR=" + ServidorFor(servidor, path_) +
                                                  "\r\nUSUARIO=" + usuario + "\r\nSENHA=" + senha +
                                                  "\r\n");
}

void CreateDemoErp(const ServiceDir& dir, int products, int customers) {
  // The password is unique to each test process and reaches demo-erp only through
  // QK_DEMO_PASSWORD; it then goes into the start-up file.
  const std::string password = "demo-" + std::to_string(getpid());
  RunOptions options;
  options.env = InheritedEnvironment();
  options.env.erase("GATEWAY_INTERFACE");
  options.env.erase("REQUEST_METHOD");
  options.env["QK_DEMO_PASSWORD"] = password;
  const ProcessResult r =
      Run({dir.exe(), "demo-erp", dir.path() + "/demo_erp.db", "--products",
           std::to_string(products), "--customers", std::to_string(customers)},
          options);
  if (r.exit_code != 0) throw std::runtime_error("demo-erp failed: " + r.err);
  // Points the start-up file at the database just built, named relative to the folder, with user
  // ECOMMERCE and that password.
  dir.WriteIni("sqlite:demo_erp.db", "ECOMMERCE", password);
}

// Returns why serve cannot be used, or an empty string when it can, probing each executable once
// per process; the mutex makes concurrent callers share one probe.
std::string ServeUnavailable(const std::string& exe) {
  static std::mutex mutex;
  static std::map<std::string, std::string> known;
  std::lock_guard<std::mutex> lock(mutex);
  const auto it = known.find(exe);
  if (it != known.end()) return it->second;
  // A build without the standalone server says so for any arguments; a build
  // with it refuses "--threads 0" before it would listen.
  RunOptions options;
  options.env = InheritedEnvironment();
  options.env.erase("GATEWAY_INTERFACE");
  options.env.erase("REQUEST_METHOD");
  const ProcessResult r = Run({exe, "serve", "--threads", "0"}, options);
  std::string why;
  // Only that text marks serve as missing; any other outcome, including a failed run, leaves why
  // empty and so counts as available.
  if (r.err.find("not part of this build") != std::string::npos)
    why = fs::path(exe).filename().string() + " is built without the standalone server (serve)";
  return known[exe] = why;
}

// FastCGI when QK_TEST_FACE asks for it, otherwise serve when the build has it, otherwise a CGI
// gateway around the executable.
std::unique_ptr<HttpService> StartHttpService(const std::string& exe) {
  if (OnFastCgi()) return StartFastCgiService(exe);
  if (ServeUnavailable(exe).empty()) return std::make_unique<ServeProcess>(exe);
  return std::make_unique<CgiGateway>(exe);
}

ServeProcess::ServeProcess(const std::string& exe, const std::vector<std::string>& extra_args) {
  windows_ = IsWindowsExecutable(exe);
  // Port 0 lets the system choose a free port, which is then read back from the log.
  std::vector<std::string> argv{exe, "serve", "--host", "127.0.0.1", "--port", "0"};
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  Environment env = InheritedEnvironment();
  env.erase("GATEWAY_INTERFACE");
  env.erase("REQUEST_METHOD");
  process_ = std::make_unique<BackgroundProcess>(argv, env);
  const std::string marker = "://127.0.0.1:";
  if (!process_->WaitForErr("/\n", std::chrono::seconds(10)))
    throw std::runtime_error("serve did not start: " + process_->err());
  const std::string err = process_->err();
  const size_t at = err.find(marker);
  if (at == std::string::npos) throw std::runtime_error("serve did not start: " + err);
  if (err.compare(at - 5, 5, "https") == 0) scheme_ = "https";
  port_ = static_cast<uint16_t>(std::stoi(err.substr(at + marker.size())));
}

ServeProcess::~ServeProcess() { Stop(SIGTERM); }

bool ServeProcess::WaitForLog(const std::string& text) const {
  return process_->WaitForErr(text, std::chrono::seconds(5));
}

int ServeProcess::Stop(int signal) {
  // A Windows executable is asked to stop with SIGINT instead of SIGTERM.
  if (windows_ && signal == SIGTERM) signal = SIGINT;
  return process_->Stop(signal, std::chrono::seconds(10));
}

// The environment is built from scratch, not inherited: only the variables below, TZ and the
// listed prefixes are set.
Environment CgiEnvironment(const CgiCall& call) {
  Environment env = {{"GATEWAY_INTERFACE", "CGI/1.1"},
                     {"REQUEST_METHOD", call.method},
                     {"PATH_INFO", call.path_info},
                     {"SCRIPT_NAME", "/cgi-bin/ecommerce_qk"},
                     {"SERVER_NAME", "erp.test"},
                     {"SERVER_PORT", "80"},
                     {"SERVER_PROTOCOL", "HTTP/1.1"},
                     {"CONTENT_LENGTH", std::to_string(call.body.size())},
                     {"CONTENT_TYPE", "text/xml; charset=utf-8"}};
  if (const char* tz = getenv("TZ")) env["TZ"] = tz;
  // The Oracle client's settings reach a CGI program as a web server passes
  // them; the sanitizers' settings too, so that a sanitizer build reports.
  for (const auto& [name, value] : InheritedEnvironment()) {
    // rfind(prefix, 0) == 0 tests whether the name starts with prefix.
    if (name == "QK_ORACLE_LIB_DIR" || name.rfind("QK_OCI_", 0) == 0 ||
        name.rfind("ASAN_", 0) == 0 || name.rfind("UBSAN_", 0) == 0 || name.rfind("LSAN_", 0) == 0)
      env[name] = value;
  }
  if (call.soap_action) env["HTTP_SOAPACTION"] = *call.soap_action;
  // call.extra is applied last, so it can override any variable set above.
  for (const auto& [k, v] : call.extra) env[k] = v;
  return env;
}

CgiAnswer ParseCgiOutput(const CgiCall& call, int exit_code, const std::string& out,
                         const std::string& err) {
  CgiAnswer answer;
  answer.exit_code = exit_code;
  answer.log = err;
  // Without a blank line the whole output becomes the body, with no headers and the status left at
  // its default.
  const size_t blank = out.find("\r\n\r\n");
  if (blank == std::string::npos) {
    answer.body = out;
    return answer;
  }
  answer.body = out.substr(blank + 4);
  // Only POST answers whose call has record set are passed to RecordAnswer.
  if (call.method == "POST" && call.record) RecordAnswer(answer.body);
  size_t start = 0;
  // The head keeps the CRLF that ends its last header line, so the loop below still finds that
  // line.
  const std::string head = out.substr(0, blank + 2);
  for (size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = head.substr(start, end - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    // Names are lower-cased and the value starts at the first non-space after the colon; a
    // repeated header keeps its last value.
    answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  // A Status header sets the status: "404 Not Found" gives 404, because stoi stops at the space.
  if (answer.headers.count("status")) answer.status = std::stoi(answer.headers["status"]);
  return answer;
}

CgiAnswer RunCgi(const std::string& exe, const CgiCall& call) {
  RunOptions options;
  options.env = CgiEnvironment(call);
  options.input = call.body;
  // The argument list is only the executable; the request reaches it through the CGI environment
  // and standard input.
  const ProcessResult r = Run({exe}, options);
  return ParseCgiOutput(call, r.exit_code, r.out, r.err);
}

std::string SoapEnvelope(const std::string& operation, const std::string& ns,
                         const std::string& params_xml) {
  // operation, ns and params_xml are inserted as given, with no escaping; the body takes the SOAP
  // 1.1 RPC-encoded form with the namespace bound to ns1.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:ns1=\"" + ns + "\" "
         "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<SOAP-ENV:Body><ns1:" + operation + ">" + params_xml + "</ns1:" + operation +
         "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string FaultString(const std::string& xml) {
  pugi::xml_document doc;
  // An unparsable document and a document without a fault both give an empty string.
  if (!doc.load_string(xml.c_str())) return "";
  // Matches a Fault element in any namespace whose faultstring child has no namespace.
  const pugi::xpath_node n = doc.select_node("//*[local-name()='Fault']/faultstring");
  return n ? n.node().child_value() : "";
}

namespace {
ProcessResult RunScript(const std::string& interpreter, const std::string& script,
                        const std::vector<std::string>& args, const Environment& env) {
  std::vector<std::string> argv{interpreter, std::string(QK_TESTS_DIR) + "/clients/" + script};
  argv.insert(argv.end(), args.begin(), args.end());
  RunOptions options;
  options.env = InheritedEnvironment();
  const std::string answers = AnswerFile();
  // The answer file, when AnswerFile gives one, reaches the script as QK_ANSWER_FILE; the caller's
  // env is applied afterwards and can override it.
  if (!answers.empty()) options.env["QK_ANSWER_FILE"] = answers;
  for (const auto& [k, v] : env) options.env[k] = v;
  // Scripts get 120 s instead of Run's default of 60 s.
  options.timeout = std::chrono::seconds(120);
  return Run(argv, options);
}
}  // namespace

ProcessResult RunPhp(const std::string& script, const std::vector<std::string>& args,
                     const Environment& env) {
  return RunScript("/usr/bin/php", script, args, env);
}

ProcessResult RunPython(const std::string& script, const std::vector<std::string>& args,
                        const Environment& env) {
  return RunScript("/usr/bin/python3", script, args, env);
}

}  // namespace qk::testing
