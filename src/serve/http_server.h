// serve: the router behind libmicrohttpd. Each worker thread runs one
// libmicrohttpd daemon's epoll loop; the workers share the listening socket,
// and the same router as CGI mode answers the requests.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "serve/request_deadline.h"
#include "host/router.h"
#include "serve/serve_extension.h"

struct MHD_Daemon;

namespace qk::host {

class AccessControl;
class ConnectionDelays;
class ConnectionsPerAddress;

// TLS 1.2 and 1.3 only (GnuTLS priorities). TLS 1.2 offers only suites with
// forward secrecy (ephemeral ECDHE or DHE keys) and authenticated encryption
// (AES-GCM, ChaCha20-Poly1305): no static RSA key exchange, no CBC with
// SHA-1. The cipher list is shared by both versions, so TLS 1.3 offers its
// AES-GCM and ChaCha20 suites (not AES-CCM, which common clients do not ask
// for).
inline constexpr const char* kTlsPriorities =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:+VERS-TLS1.2"
    ":-KX-ALL:+ECDHE-ECDSA:+ECDHE-RSA:+DHE-RSA"
    ":-CIPHER-ALL:+AES-256-GCM:+CHACHA20-POLY1305:+AES-128-GCM:-MAC-ALL:+AEAD";

struct ServeOptions {
  std::string host = "127.0.0.1";  // a numeric address or a resolvable name
  uint16_t port = 8080;            // 0: any free port (see HttpServer::port())
  unsigned threads = 0;            // 0: one per core
  size_t max_body = kMaxRequestBody;
  unsigned connection_timeout_s = 30;  // idle keep-alive and slow clients
  // Slow clients: the time a connection has to deliver each whole request
  // (headers and body), the connections one address may hold (0: no limit),
  // and the limit for all, kept well above one address's share.
  unsigned request_deadline_s = 20;
  unsigned max_connections_per_address = 100;
  unsigned max_connections = 2000;
  // Each connection's working memory (libmicrohttpd's pool: the request's
  // head, the read buffer, the answer's head). The pool is cleared after
  // every request, so its size is paid on every call; 16 KiB holds request
  // heads of about 12 KB, more than the 8 KB header line web servers and
  // proxies accept by default (larger heads are answered 431).
  size_t connection_memory = 16 * 1024;
  // PEM certificate (chain) and private key; both empty: plain HTTP.
  std::string tls_cert_pem;
  std::string tls_key_pem;
  // Who may call (checked before anything else); null: everyone.
  std::shared_ptr<AccessControl> access;
  // Routes taken before the router's, and an observer of every answer.
  std::shared_ptr<ServeExtension> extension;
};

class HttpServer {
 public:
  // `router` outlives the server.
  HttpServer(const Router& router, ServeOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and starts the threads. False, with the reason, when it cannot.
  bool Start(std::string* error);
  // Closes the listening socket and every connection; joins the threads.
  void Stop();
  // The bound port (the chosen one when the options asked for 0).
  uint16_t port() const { return bound_port_; }
  bool tls() const { return !options_.tls_cert_pem.empty(); }

 private:
  struct Callbacks;  // libmicrohttpd's callbacks
  friend struct Callbacks;
  struct Worker;  // one daemon and the thread that runs it

  // Starts one worker's daemon: the first binds the listening socket, the
  // others take a copy of it (`listen_fd`, -1 for the first).
  MHD_Daemon* StartDaemon(unsigned index, unsigned count, unsigned flags, const void* address,
                          std::intptr_t listen_fd);
  void WakeWorkers() const;

  const Router& router_;
  const ServeOptions options_;
  std::unique_ptr<RequestDeadline> deadline_;
  std::unique_ptr<ConnectionDelays> delays_;  // with access control only
  std::unique_ptr<ConnectionsPerAddress> per_address_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> stopping_{false};
  uint16_t bound_port_ = 0;
};

// Serves until asked to stop (SIGINT or SIGTERM; on Windows a console's
// Ctrl-C, Ctrl-Break or closing); returns the process exit code.
int Serve(const Router& router, const ServeOptions& options);

}  // namespace qk::host
