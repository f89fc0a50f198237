/*
 * Sends HTTP/1.1 requests over one reusable TCP connection. Send connects when no socket is open,
 * writes the request, reads up to the blank line, parses the status and headers, and then reads
 * exactly Content-Length body bytes. Bytes beyond that stay in buffer_ for the next answer, and an
 * answer with "Connection: close" closes the socket so that the next Send reconnects. PostSoap
 * adds the SOAP headers on top of Send.
 */
#include "support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/backend.h"

namespace qk::testing {

HttpClient::HttpClient(uint16_t port, std::string host) : port_(port), host_(std::move(host)) {}

HttpClient::~HttpClient() { Close(); }

void HttpClient::Connect() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port_);
  // The host must be a numeric IPv4 address; inet_pton does not resolve names.
  inet_pton(AF_INET, host_.c_str(), &addr.sin_addr);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const std::string why = strerror(errno);
    Close();
    throw std::runtime_error("connect to port " + std::to_string(port_) + ": " + why);
  }
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // The 30-second receive timeout makes recv fail on a silent server, which Send turns into an
  // exception instead of hanging.
  timeval tv{30, 0};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  // Counted only after a successful connect, so connections_opened() shows how often keep-alive
  // was not reused.
  ++opened_;
  // Leftover bytes belong to the previous connection and must not be read as the start of this
  // one's answer.
  buffer_.clear();
}

void HttpClient::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

HttpAnswer HttpClient::PostSoap(const std::string& path, const char* soap_action,
                                const std::string& body) {
  std::map<std::string, std::string> headers{{"Content-Type", "text/xml; charset=utf-8"}};
  if (soap_action) headers["SOAPAction"] = soap_action;
  HttpAnswer answer = Send("POST", path, headers, body);
  RecordAnswer(answer.body);
  return answer;
}

HttpAnswer HttpClient::Send(const std::string& method, const std::string& path,
                            const std::map<std::string, std::string>& headers,
                            const std::string& body) {
  if (fd_ < 0) Connect();
  std::string request = method + " " + path + " HTTP/1.1\r\nHost: " + host_ + ":" +
                        std::to_string(port_) + "\r\n";
  // Headers go out in the map's sorted key order.
  for (const auto& [k, v] : headers) request += k + ": " + v + "\r\n";
  // A POST always gets a Content-Length, 0 for an empty body, so the server does not wait for a
  // body; other methods get one only when they have a body.
  if (!body.empty() || method == "POST")
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;

  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the server may answer (413) and close before reading it all
    sent += static_cast<size_t>(n);
  }

  const auto fill = [&]() {
    char buf[65536];
    for (;;) {
      const ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      buffer_.append(buf, static_cast<size_t>(n));
      return true;
    }
  };
  size_t head_end;
  // Reads chunks until the head's blank line is buffered; the last chunk may already hold part of
  // the body or of a later answer.
  while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) {
      Close();
      throw std::runtime_error("connection closed before the answer's head");
    }

  HttpAnswer answer;
  const std::string head = buffer_.substr(0, head_end);
  buffer_.erase(0, head_end + 4);
  size_t line_end = head.find("\r\n");
  const std::string status_line = head.substr(0, line_end);
  // The status is the three characters after the first space, so "HTTP/1.1 200 OK" gives 200.
  answer.status = std::stoi(status_line.substr(status_line.find(' ') + 1, 3));
  while (line_end != std::string::npos) {
    const size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos
                                                                              : line_end - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Names are lower-cased and a later duplicate overwrites an earlier one; values lose only
    // their leading spaces.
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    answer.headers[name] = value;
  }
  // A missing Content-Length counts as 0, so such an answer gets an empty body.
  const size_t length = std::stoul(answer.header("content-length").empty()
                                       ? "0"
                                       : answer.header("content-length"));
  while (buffer_.size() < length)
    if (!fill()) {
      Close();
      throw std::runtime_error("connection closed inside the answer's body");
    }
  answer.body = buffer_.substr(0, length);
  buffer_.erase(0, length);
  std::string connection = answer.header("connection");
  std::transform(connection.begin(), connection.end(), connection.begin(), ::tolower);
  // Only "close" in any letter case closes the connection; any other value keeps it open.
  if (connection == "close") Close();
  return answer;
}

}  // namespace qk::testing
