/*
 * Speaks FastCGI to an application for tests. Encode packs the CGI variables and the body into
 * records. FastCgiRequest sends them on a fresh Unix socket connection and gathers the stdout and
 * stderr streams until the end-of-request record arrives, and AsCgiAnswer or FastCgiProcess::Call
 * read the result as a CGI answer. FastCgiProcess starts the executable under spawn-fcgi on a
 * socket in a temporary folder of its own and removes that folder when destroyed. FastCgiService
 * puts a CgiGateway in front of one such process, so HTTP calls reach the application through
 * FastCGI.
 */
#include "support/fastcgi_app.h"

#include "support/cgi_gateway.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace qk::testing {
namespace fs = std::filesystem;

namespace {

constexpr const char kSpawnFcgi[] = "/usr/bin/spawn-fcgi";

// The record types of the protocol that this client uses.
enum RecordType : unsigned char {
  kBeginRequest = 1,
  kEndRequest = 3,
  kParams = 4,
  kStdin = 5,
  kStdout = 6,
  kStderr = 7,
};
// Every request uses id 1; only one request travels on each connection, so ids never need to
// differ.
constexpr unsigned kRequestId = 1;

// Splits content into records of at most 65535 bytes, the largest size a two-byte length holds; a
// 70000-byte body becomes records of 65535 and 4465 bytes. The do-while emits one record even for
// empty content, which is how the empty record that ends a stream gets written.
void AppendRecord(std::string& out, RecordType type, std::string_view content) {
  do {
    const size_t n = std::min<size_t>(content.size(), 65535);
    // Header layout: version 1, the type, the request id as two bytes (high byte 0), the content
    // length big-endian in two bytes, no padding and one reserved byte.
    const unsigned char header[8] = {1,
                                     type,
                                     0,
                                     kRequestId,
                                     static_cast<unsigned char>(n >> 8),
                                     static_cast<unsigned char>(n & 0xff),
                                     0,
                                     0};
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    out.append(content.substr(0, n));
    content.remove_prefix(n);
  } while (!content.empty());
}

// Name and value lengths take one byte below 128; otherwise four big-endian bytes with the top bit
// set, so 300 becomes 0x80 0x00 0x01 0x2C.
void AppendLength(std::string& out, size_t n) {
  if (n < 128) {
    out += static_cast<char>(n);
    return;
  }
  out += static_cast<char>(0x80 | ((n >> 24) & 0x7f));
  out += static_cast<char>((n >> 16) & 0xff);
  out += static_cast<char>((n >> 8) & 0xff);
  out += static_cast<char>(n & 0xff);
}

std::string Encode(const Environment& params, const std::string& body) {
  std::string out;
  // A responder; the connection is closed after the request.
  AppendRecord(out, kBeginRequest, std::string_view("\0\1\0\0\0\0\0\0", 8));
  std::string pairs;
  for (const auto& [name, value] : params) {
    AppendLength(pairs, name.size());
    AppendLength(pairs, value.size());
    pairs += name;
    pairs += value;
  }
  // Each stream is its content records, if any, then an empty record that closes it; stdin below
  // is built the same way, so the application always sees both streams end.
  if (!pairs.empty()) AppendRecord(out, kParams, pairs);
  AppendRecord(out, kParams, "");
  if (!body.empty()) AppendRecord(out, kStdin, body);
  AppendRecord(out, kStdin, "");
  return out;
}

int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// Reads exactly `n` bytes; false at an early end.
bool ReadFull(int fd, char* data, size_t n) {
  while (n > 0) {
    // EINTR is retried; 0 (peer closed) or any other error gives false, so a half-read record ends
    // the exchange.
    const ssize_t got = recv(fd, data, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

FastCgiExchange FastCgiRequest(const std::string& socket_path, const Environment& params,
                               const std::string& body, const FastCgiOptions& options) {
  const int fd = Connect(socket_path);
  if (fd < 0) throw std::runtime_error("cannot connect to " + socket_path);
  const std::string request = Encode(params, body);
  // A send error only stops sending, and the reply loop still reads whatever the application
  // answered.
  const auto send_all = [fd](std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      data.remove_prefix(static_cast<size_t>(n));
    }
  };
  if (options.before_body_end && !body.empty()) {
    // The body's last byte comes before the empty record that ends it.
    const size_t split = request.size() - 8 - 1;
    send_all(std::string_view(request).substr(0, split));
    options.before_body_end();
    send_all(std::string_view(request).substr(split));
  } else {
    send_all(request);
  }
  FastCgiExchange exchange;
  unsigned char header[8];
  // Each record is an 8-byte header, then content and padding; the padding (header[6]) is read to
  // stay aligned on the next header, then dropped by the resize.
  while (ReadFull(fd, reinterpret_cast<char*>(header), sizeof header)) {
    const size_t length = (size_t{header[4]} << 8) | header[5];
    std::string content(length + header[6], '\0');
    if (!ReadFull(fd, content.data(), content.size())) break;
    content.resize(length);
    if (header[1] == kStdout) exchange.out += content;
    if (header[1] == kStderr) exchange.err += content;
    // Leaving the loop any other way (peer closed, hang-up) leaves ended false.
    if (header[1] == kEndRequest) {
      exchange.ended = true;
      break;
    }
    // Checked once per record, so the hang-up happens at the first record boundary at or past the
    // threshold, not at the exact byte count.
    if (options.hang_up_after > 0 && exchange.out.size() >= options.hang_up_after) break;
  }
  close(fd);
  return exchange;
}

// record = false keeps ParseCgiOutput from passing the body to RecordAnswer; a complete exchange
// maps to exit code 0, a missing end record to -1.
CgiAnswer AsCgiAnswer(const FastCgiExchange& exchange) {
  CgiCall unrecorded;
  unrecorded.record = false;
  return ParseCgiOutput(unrecorded, exchange.ended ? 0 : -1, exchange.out, exchange.err);
}

FastCgiProcess::FastCgiProcess(const std::string& exe) {
  std::string tmpl = (fs::temp_directory_path() / "qk_fcgi_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = tmpl;
  socket_ = folder_ + "/app.sock";
  Environment env = InheritedEnvironment();
  // These two are removed so the application does not inherit CGI variables from the test's own
  // environment.
  env.erase("GATEWAY_INTERFACE");
  env.erase("REQUEST_METHOD");
  process_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{kSpawnFcgi, "-n", "-s", socket_, "-M", "0600", "--", exe}, env);
  // spawn-fcgi binds the socket, then becomes the application.
  for (int i = 0; i < 200 && !fs::exists(socket_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above waits up to 200 × 10 ms, about two seconds, for spawn-fcgi to create the
  // socket; the error message carries the process's own standard error.
  if (!fs::exists(socket_)) throw std::runtime_error("spawn-fcgi did not start: " + err());
}

FastCgiProcess::~FastCgiProcess() {
  // The process gets 10 s to exit on SIGTERM before the folder and its socket are removed; removal
  // errors are ignored.
  Stop(SIGTERM, std::chrono::seconds(10));
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

CgiAnswer FastCgiProcess::Call(const CgiCall& call) const {
  // Each call opens its own connection; unlike AsCgiAnswer, the call's own record flag decides
  // whether a POST body is recorded.
  const FastCgiExchange exchange = FastCgiRequest(socket_, CgiEnvironment(call), call.body);
  return ParseCgiOutput(call, exchange.ended ? 0 : -1, exchange.out, exchange.err);
}

int FastCgiProcess::Stop(int signal, std::chrono::milliseconds timeout) {
  return process_->Stop(signal, timeout);
}

// True only when QK_TEST_FACE is exactly "fastcgi"; unset or any other value gives false.
bool OnFastCgi() {
  const char* face = getenv("QK_TEST_FACE");
  return face && std::string(face) == "fastcgi";
}

namespace {

// app_ is declared before gateway_, so the process is built before the gateway whose handler calls
// it and is destroyed after it; swapping the two members would let the handler reach a process not
// yet built or already gone.
class FastCgiService : public HttpService {
 public:
  explicit FastCgiService(const std::string& exe)
      : app_(exe), gateway_([this](const CgiCall& call) { return app_.Call(call); }) {}
  uint16_t port() const override { return gateway_.port(); }

 private:
  FastCgiProcess app_;
  CgiGateway gateway_;
};

}  // namespace

std::unique_ptr<HttpService> StartFastCgiService(const std::string& exe) {
  return std::make_unique<FastCgiService>(exe);
}

}  // namespace qk::testing
