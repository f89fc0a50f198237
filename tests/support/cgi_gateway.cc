/*
 * Runs a loopback HTTP server on a port the kernel picks. One accepter thread serves connections
 * one at a time. Answer reads the request line and headers into a CgiCall, then reads the body up
 * to Content-Length. It passes the call to the runner and writes the runner's status, headers and
 * body back as an HTTP/1.1 response before the connection closes. The destructor stops the thread
 * through stopping_, which the loop checks after each 100 ms poll.
 */
#include "support/cgi_gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace qk::testing {
namespace {

// Loops over partial sends and retries on EINTR. MSG_NOSIGNAL makes a closed peer return an error
// instead of raising SIGPIPE in the test process.
bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "Name" for a header name as the answer's lower-case map holds it.
std::string HeaderName(const std::string& lower) {
  // Capitalises the first letter and each letter after a '-', so "content-type" becomes
  // "Content-Type".
  std::string name = lower;
  bool start = true;
  for (char& c : name) {
    if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = c == '-';
  }
  return name;
}

}  // namespace

CgiGateway::CgiGateway(std::string exe)
    : CgiGateway([exe = std::move(exe)](const CgiCall& call) { return RunCgi(exe, call); }) {}

CgiGateway::CgiGateway(Runner run) : run_(std::move(run)) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is zero from value-initialisation, so bind takes any free port and getsockname reads
  // the chosen one back into `a`.
  socklen_t size = sizeof a;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(listen_fd_, 64) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    throw std::runtime_error("CGI gateway: cannot listen");
  port_ = ntohs(a.sin_port);
  // The 100 ms poll timeout bounds how long the destructor waits for this loop to see stopping_.
  accepter_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Answer(fd);
      close(fd);
    }
  });
}

// The flag is set and the thread joined before the descriptor is closed, so the loop never polls a
// closed socket.
CgiGateway::~CgiGateway() {
  stopping_ = true;
  if (accepter_.joinable()) accepter_.join();
  close(listen_fd_);
}

void CgiGateway::Answer(int fd) const {
  std::string in;
  char buf[65536];
  size_t head_end;
  // Reads until the blank line that ends the headers. A peer that closes first gets no answer.
  while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    in.append(buf, static_cast<size_t>(n));
  }
  // The request line and the headers the service reads.
  const std::string head = in.substr(0, head_end + 2);
  const size_t line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  // For "POST /soap/x?wsdl HTTP/1.1", sp1 follows the method and sp2 precedes the version. That
  // gives the target "/soap/x?wsdl", which is split into path_info "/soap/x" and QUERY_STRING
  // "wsdl". A line without two separate spaces is dropped.
  const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 <= sp1) return;
  CgiCall call;
  call.record = false;  // the client records what it received
  call.method = line.substr(0, sp1);
  std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  if (const size_t q = target.find('?'); q != std::string::npos) {
    call.extra["QUERY_STRING"] = target.substr(q + 1);
    target.erase(q);
  }
  call.path_info = target;
  size_t length = 0;
  // `head` keeps the last header's "\r\n", so every header line, including the last, is found by
  // this search.
  for (size_t at = line_end + 2, end; (end = head.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string header = head.substr(at, end - at);
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Lower(header.substr(0, colon));
    const size_t value_at = header.find_first_not_of(" \t", colon + 1);
    const std::string value = value_at == std::string::npos ? "" : header.substr(value_at);
    // Without a Content-Length header, `length` stays 0 and the body is empty.
    if (name == "content-length") length = std::stoul(value);
    if (name == "soapaction") call.soap_action = value;
    if (name == "host") call.extra["HTTP_HOST"] = value;
    if (name == "content-type") call.extra["CONTENT_TYPE"] = value;
  }
  // Body bytes that arrived together with the headers come first.
  call.body = in.substr(head_end + 4);
  while (call.body.size() < length) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    call.body.append(buf, static_cast<size_t>(n));
  }
  // Drops any bytes read beyond Content-Length.
  call.body.resize(length);
  call.extra["SCRIPT_NAME"] = "";
  call.extra["SERVER_NAME"] = "127.0.0.1";
  call.extra["SERVER_PORT"] = std::to_string(port_);

  const CgiAnswer answer = run_(call);
  // A status of 0 means the runner produced no CGI answer, so the client gets a 502 whose body is
  // the runner's log.
  if (answer.status == 0) {
    SendAll(fd, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: " +
                    std::to_string(answer.log.size()) + "\r\nConnection: close\r\n\r\n" +
                    answer.log);
    return;
  }
  // The runner's "status" header supplies the status line. It is then left out of the header
  // lines, and the other headers get their names capitalised back.
  std::string out = "HTTP/1.1 " + answer.header("status") + "\r\n";
  for (const auto& [name, value] : answer.headers)
    if (name != "status") out += HeaderName(name) + ": " + value + "\r\n";
  out += "Connection: close\r\n\r\n" + answer.body;
  SendAll(fd, out);
}

}  // namespace qk::testing
