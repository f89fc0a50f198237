/*
 * Turns a CGI environment and a body stream into an HttpRequest, hands it to the router, and
 * writes the CGI answer: a Status line, Content-Type, the response's headers, Content-Length, a
 * blank line, then the body and its pieces, followed by one log line. CgiStreams hides where the
 * bytes go, so CGI mode uses FdStreams on process descriptors while FastCGI passes its own request
 * streams to the same RunCgi.
 */
#include "host/cgi.h"

#include <charconv>
#include <chrono>
#include <cstring>

#include "host/request_log.h"
#include "platform/standard_streams.h"

namespace qk::host {
namespace {

std::string Get(const EnvLookup& env, const char* name) {
  const char* v = env(name);
  return v ? std::string(v) : std::string();
}

// Reads up to `length` bytes; a shorter body (the client went away) is what
// arrived.
std::string ReadBody(CgiStreams& in, size_t length) {
  // The buffer is sized to the announced length up front; a read of 0 or -1 ends the loop early,
  // and resize keeps only what arrived.
  std::string body(length, '\0');
  size_t got = 0;
  while (got < length) {
    const long n = in.Read(body.data() + got, length - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  body.resize(got);
  return body;
}

// CGI mode's streams: the process's own.
class FdStreams : public CgiStreams {
 public:
  FdStreams(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  long Read(char* data, size_t size) override { return platform::ReadSome(in_fd_, data, size); }
  bool Write(std::string_view data) override { return platform::WriteAll(out_fd_, data); }
  bool Write(const ChunkedText& text) override { return text.WriteTo(out_fd_); }
  void Log(const RouteInfo& info, int status,
           std::chrono::steady_clock::duration elapsed) override {
    WriteLogLine(info, status, elapsed);
  }

 private:
  const int in_fd_;
  const int out_fd_;
};

}  // namespace

bool IsCgiEnvironment(const EnvLookup& env) {
  return env("GATEWAY_INTERFACE") != nullptr || env("REQUEST_METHOD") != nullptr;
}

HttpRequest CgiRequest(const EnvLookup& env) {
  HttpRequest r;
  r.method = Get(env, "REQUEST_METHOD");
  if (r.method.empty()) r.method = "GET";
  r.path = Get(env, "PATH_INFO");
  r.query = Get(env, "QUERY_STRING");
  if (const char* action = env("HTTP_SOAPACTION")) r.soap_action = action;
  r.script_name = Get(env, "SCRIPT_NAME");
  // IIS may hand the whole URL path as PATH_INFO (its handlers' default):
  // "/ecommerce_qk/ecommerce_qk.exe/wsdl/QK_Marca" for the script
  // "/ecommerce_qk/ecommerce_qk.exe". The path below the script is the rest.
  const std::string& script = r.script_name;
  // The match must end at the script name or at a slash, so a path starting
  // "/ecommerce_qk/ecommerce_qk.exe2" is left whole.
  if (Get(env, "SERVER_SOFTWARE").rfind("Microsoft-IIS/", 0) == 0 && !script.empty() &&
      r.path.compare(0, script.size(), script) == 0 &&
      (r.path.size() == script.size() || r.path[script.size()] == '/'))
    r.path.erase(0, script.size());

  const std::string https = Get(env, "HTTPS");
  const bool secure = !https.empty() && https != "off" && https != "OFF" && https != "0";
  std::string host = Get(env, "HTTP_HOST");
  // Without HTTP_HOST the host is built from SERVER_NAME, or localhost if that is empty. The port
  // is added only when it differs from the scheme's default: 8080 over http gives "name:8080",
  // while 443 over https gives "name".
  if (host.empty()) {
    host = Get(env, "SERVER_NAME");
    const std::string port = Get(env, "SERVER_PORT");
    if (host.empty()) host = "localhost";
    if (!port.empty() && port != (secure ? "443" : "80")) host += ":" + port;
  }
  r.script_url = (secure ? "https://" : "http://") + host + r.script_name;
  return r;
}

int RunCgi(const Router& router, const EnvLookup& env, int in_fd, int out_fd) {
  FdStreams streams(in_fd, out_fd);
  return RunCgi(router, env, streams);
}

int RunCgi(const Router& router, const EnvLookup& env, CgiStreams& streams) {
  const auto start = std::chrono::steady_clock::now();
  HttpRequest request = CgiRequest(env);
  RouteInfo info;
  // The web server authenticates callers in CGI mode.
  info.caller = Get(env, "REMOTE_USER");
  HttpResponse response;

  const std::string length_text = Get(env, "CONTENT_LENGTH");
  size_t length = 0;
  const auto parsed =
      std::from_chars(length_text.data(), length_text.data() + length_text.size(), length);
  // An empty CONTENT_LENGTH means no body, since length stays 0. Text that is not wholly a decimal
  // number, such as "12a" or "-1", gets 400 before any body is read.
  if (!length_text.empty() && (parsed.ec != std::errc() ||
                               parsed.ptr != length_text.data() + length_text.size())) {
    response = {400, "text/plain; charset=\"utf-8\"", "Invalid CONTENT_LENGTH\n"};
  } else if (length > kMaxRequestBody) {
    response = {413, "text/plain; charset=\"utf-8\"", "Request body too large\n"};
  } else {
    request.body = ReadBody(streams, length);
    response = router.Respond(request, &info);
  }

  std::string head = "Status: " + std::to_string(response.status) + " " +
                     ReasonPhrase(response.status) + "\r\n";
  head += "Content-Type: ";
  head += response.content_type;
  head += "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "Content-Length: " + std::to_string(response.BodySize()) + "\r\n\r\n";
  // Once one write fails the later ones are skipped, but the log line is still written and the
  // result becomes 1.
  bool ok = streams.Write(head) && streams.Write(response.body);
  ok = ok && streams.Write(response.pieces);
  streams.Log(info, response.status, std::chrono::steady_clock::now() - start);
  return ok ? 0 : 1;
}

}  // namespace qk::host
