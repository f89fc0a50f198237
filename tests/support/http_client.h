// A small blocking HTTP/1.1 client for end-to-end tests: one keep-alive
// connection to a loopback port, Content-Length bodies only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qk::testing {

struct HttpAnswer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& lower_name) const {
    const auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class HttpClient {
 public:
  explicit HttpClient(uint16_t port, std::string host = "127.0.0.1");
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends one request on the connection (opened on first use, reopened when
  // the server closed it). Throws std::runtime_error on transport failure.
  HttpAnswer Send(const std::string& method, const std::string& path,
                  const std::map<std::string, std::string>& headers = {},
                  const std::string& body = "");
  HttpAnswer Get(const std::string& path) { return Send("GET", path); }
  // A SOAP POST; `soap_action` is sent as given (quotes included) unless null.
  HttpAnswer PostSoap(const std::string& path, const char* soap_action, const std::string& body);

  // How many TCP connections this client opened so far.
  int connections_opened() const { return opened_; }

 private:
  void Connect();
  void Close();

  uint16_t port_;
  std::string host_;
  int fd_ = -1;
  int opened_ = 0;
  std::string buffer_;  // bytes read past the last answer
};

}  // namespace qk::testing
