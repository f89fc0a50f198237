#include "serve/http_server.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/recycled.h"
#include "config/call_files.h"
#include "access/access_control.h"
#include "serve/connection_delays.h"
#include "serve/connections_per_address.h"
#include "serve/daemon_loop.h"
#include "host/request_log.h"
#include "platform/net.h"
#include "platform/server_limits.h"
#include "platform/stop_request.h"
#include "platform/worker_thread.h"

namespace qk::host {

namespace {

// State of one request between libmicrohttpd's calls. Each thread keeps
// these for its next requests (base/recycled.h), with the room their texts
// took, so a small call allocates none of it.
struct PendingRequest {
  // Fresh state for a request beginning now.
  void Begin() { start = std::chrono::steady_clock::now(); }
  // Back to what Begin expects; a large body's room is not kept.
  void Clear() {
    constexpr size_t kKeptRoom = 16 * 1024;
    if (request.body.capacity() > kKeptRoom) std::string().swap(request.body);
    request.body.clear();
    request.method.clear();
    request.path.clear();
    request.query.clear();
    request.script_url.clear();
    if (request.soap_action) {
      soap_action = std::move(*request.soap_action);
      request.soap_action.reset();
    }
    heads_read = admitted = waited = false;
    content_length = {};
    host = {};
    authorization = nullptr;
    forwarded_for = nullptr;
    caller.clear();
    refusal.reset();
    refused_for = RefusalReason::kTooLarge;
    discarded = 0;
    files.Clear();
  }

  std::chrono::steady_clock::time_point start;
  // What the router gets; the body is gathered in it as it arrives.
  HttpRequest request;
  std::string soap_action;  // the room of request.soap_action between requests
  bool heads_read = false;  // the headers below have been looked up
  bool admitted = false;    // the access check let the request in
  bool waited = false;      // held back once for the address's failures
  // Headers kept by libmicrohttpd for the request's length.
  std::string_view content_length;
  std::string_view host;
  const char* authorization = nullptr;
  const char* forwarded_for = nullptr;
  std::string caller;
  // Set when the request is refused: its body is read and dropped, then this
  // is the answer.
  std::optional<HttpResponse> refusal;
  // Why: the access check's reason, else the body's size (the one refusal
  // the server makes of its own).
  RefusalReason refused_for = RefusalReason::kTooLarge;
  size_t discarded = 0;
  // The files the request reads (the access check and the operation both
  // read the start-up file): each one looked at once.
  config::CallFiles files;
};

// One open connection's own record (libmicrohttpd's socket context).
struct OpenConnection {
  RequestDeadline::Entry deadline;
  IpAddress address{};
  bool counted = false;  // under `address`
};

// The address of the connection this thread has just accepted, counted
// and not yet handed to the connection's record.
thread_local std::optional<IpAddress> t_counted;

OpenConnection* OpenOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<OpenConnection*>(info->socket_context) : nullptr;
}

// How far past the limit a body is read (and dropped) before the connection
// is closed without an answer.
constexpr size_t kDiscardFactor = 16;

bool Named(std::string_view name, const char* key, size_t key_size) {
  return EqualsIgnoreCase(std::string_view(key, key_size), name);
}

// The request's headers that serve reads (the first of each name, as a
// lookup would find it, but the last X-Forwarded-For) and its query
// arguments, as "name=value&…" (the server has decoded them), in one pass
// over what the server parsed. Values are taken up to their first NUL, as
// the server's lookups give them.
void ReadHeads(MHD_Connection* c, PendingRequest& pending) {
  MHD_get_connection_values_n(
      c, static_cast<MHD_ValueKind>(MHD_HEADER_KIND | MHD_GET_ARGUMENT_KIND),
      [](void* cls, MHD_ValueKind kind, const char* key, size_t key_size, const char* value,
         size_t) {
        PendingRequest& p = *static_cast<PendingRequest*>(cls);
        if (kind == MHD_GET_ARGUMENT_KIND) {
          std::string& q = p.request.query;
          if (!q.empty()) q += '&';
          q += key;
          if (value) (q += '=') += value;
          return MHD_YES;
        }
        if (!value) return MHD_YES;
        if (Named("SOAPAction", key, key_size)) {
          if (!p.request.soap_action) {
            p.soap_action = value;
            p.request.soap_action.emplace(std::move(p.soap_action));
          }
        } else if (Named(MHD_HTTP_HEADER_HOST, key, key_size)) {
          if (!p.host.data()) p.host = value;
        } else if (Named(MHD_HTTP_HEADER_CONTENT_LENGTH, key, key_size)) {
          if (!p.content_length.data()) p.content_length = value;
        } else if (Named(MHD_HTTP_HEADER_AUTHORIZATION, key, key_size)) {
          if (!p.authorization) p.authorization = value;
        } else if (Named("X-Forwarded-For", key, key_size)) {
          p.forwarded_for = value;  // the last: a proxy appends its own
        }
        return MHD_YES;
      },
      &pending);
  pending.heads_read = true;
}

}  // namespace

struct HttpServer::Callbacks {
  static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url,
                              const char* method, const char*, const char* upload_data,
                              size_t* upload_data_size, void** con_cls) {
    HttpServer& self = *static_cast<HttpServer*>(cls);
    auto* pending = static_cast<PendingRequest*>(*con_cls);
    if (!pending) {
      pending = Recycled<PendingRequest>::Take();
      pending->Begin();
      *con_cls = pending;
    }
    // The access check and the call read the request's files; a piece of
    // the body of an admitted request reads none.
    std::optional<config::CallFilesScope> files;
    if (!pending->admitted || !*upload_data_size) files.emplace(pending->files);
    if (!pending->admitted && !pending->refusal) {
      if (!pending->heads_read) ReadHeads(connection, *pending);
      // Decided once the headers are in, before any of the body is read.
      if (!Admit(self, connection, url, method, *pending)) return MHD_YES;  // held back
      // Refuse a body announced too large before reading any of it, once the
      // address and the credential were judged: their refusal comes first.
      if (const std::string_view length = pending->content_length;
          !pending->refusal && length.data()) {
        unsigned long long n = 0;
        const auto r = std::from_chars(length.data(), length.data() + length.size(), n);
        // (An unreadable length is refused by libmicrohttpd itself.)
        if (r.ec == std::errc() && n > self.options_.max_body) pending->refusal = TooLarge();
      }
      if (pending->refusal && !*upload_data_size)
        return Answer(self, connection, *pending, RouteFor(method, url, *pending),
                      Hold([&] { return std::move(*pending->refusal); }), false);
      if (!*upload_data_size) return MHD_YES;
    }
    std::string& body = pending->request.body;
    if (*upload_data_size) {
      const size_t chunk = *upload_data_size;
      *upload_data_size = 0;
      // A body without a length (chunked) can only be refused once it has
      // ended (no answer can be queued while a body arrives): what passes the
      // limit is discarded, and a client that keeps sending far beyond it is
      // cut off.
      if (!pending->refusal && body.size() + chunk > self.options_.max_body) {
        pending->refusal = TooLarge();
        pending->discarded = body.size();
      }
      if (!pending->refusal) {
        body.append(upload_data, chunk);
        return MHD_YES;
      }
      std::string().swap(body);
      pending->discarded += chunk;
      return pending->discarded > kDiscardFactor * self.options_.max_body ? MHD_NO : MHD_YES;
    }
    if (OpenConnection* open = OpenOf(connection)) RequestDeadline::RequestComplete(open->deadline);
    if (pending->refusal)
      return Answer(self, connection, *pending, RouteFor(method, url, *pending),
                    Hold([&] { return std::move(*pending->refusal); }), false);

    HttpRequest& request = pending->request;
    request.method = method;
    request.path = url;
    request.script_url = self.tls() ? "https://" : "http://";
    if (!pending->host.empty()) {
      request.script_url += pending->host;
    } else {
      request.script_url += self.options_.host + ":" + std::to_string(self.bound_port_);
    }
    RouteInfo info;
    info.caller = pending->caller;
    ServeExtension* extension = self.options_.extension.get();
    std::optional<HttpResponse> own = extension ? extension->Handle(request, info) : std::nullopt;
    HttpResponse* answer = own ? Hold([&] { return std::move(*own); })
                               : Hold([&] { return self.router_.Respond(request, &info); });
    return Answer(self, connection, *pending, info, answer, true);
  }

  static void OnCompleted(void* cls, MHD_Connection* connection, void** con_cls,
                          MHD_RequestTerminationCode) {
    if (auto* pending = static_cast<PendingRequest*>(*con_cls)) {
      pending->Clear();
      Recycled<PendingRequest>::Give(pending);
    }
    *con_cls = nullptr;
    if (OpenConnection* open = OpenOf(connection))
      static_cast<HttpServer*>(cls)->deadline_->AnswerDone(open->deadline);
  }

  static void OnConnection(void* cls, MHD_Connection* connection, void** socket_context,
                           MHD_ConnectionNotificationCode code) {
    HttpServer& self = *static_cast<HttpServer*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* fd =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      if (!fd) return;
      auto* open = new OpenConnection{
          self.deadline_->Opened(static_cast<platform::SocketHandle>(fd->connect_fd)), {}, false};
      *socket_context = open;
      if (t_counted) {  // counted when it was accepted, by this thread
        open->address = *t_counted;
        open->counted = true;
        t_counted.reset();
      }
      return;
    }
    auto* open = static_cast<OpenConnection*>(*socket_context);
    if (!open) return;
    self.deadline_->Closed(open->deadline);
    if (open->counted) self.per_address_->Give(open->address);
    delete open;
    *socket_context = nullptr;
  }

  // Counts a connection of its address as soon as it is accepted, and
  // refuses it, before any of it is read, when the address holds its limit.
  // libmicrohttpd tells the connection's start next, on the same thread;
  // should it drop the connection first (out of memory), the count is given
  // back at this thread's next accept.
  static MHD_Result OnAccept(void* cls, const sockaddr* address, socklen_t) {
    ConnectionsPerAddress& counts = *static_cast<HttpServer*>(cls)->per_address_;
    if (t_counted) counts.Give(*t_counted);
    t_counted.reset();
    const auto peer = AddressOf(address);
    if (!peer) return MHD_YES;
    if (!counts.Take(*peer)) return MHD_NO;
    t_counted = *peer;
    return MHD_YES;
  }

  static HttpResponse TooLarge() {
    return {413, "text/plain; charset=\"utf-8\"", "Request body too large\n"};
  }

  static RouteInfo RouteFor(const char* method, const char* url, const PendingRequest& pending) {
    RouteInfo info;
    info.route = RouteName(method, url);
    info.caller = pending.caller;
    return info;
  }

  // The access check; false when the connection is held back and the
  // check is to be made again when libmicrohttpd calls back.
  static bool Admit(HttpServer& self, MHD_Connection* connection, const char* url,
                    const char* method, PendingRequest& pending) {
    if (!self.options_.access) {
      pending.admitted = true;
      return true;
    }
    AccessRequest request;
    request.method = method;
    request.path = url;
    const MHD_ConnectionInfo* peer =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    request.peer = peer ? peer->client_addr : nullptr;
    request.authorization = pending.authorization;
    request.forwarded_for = pending.forwarded_for;
    request.waited = pending.waited;
    AccessVerdict verdict = self.options_.access->Check(request);
    if (verdict.kind == AccessVerdict::Kind::kWait) {
      pending.waited = true;
      if (self.delays_->Hold(connection, verdict.wait)) return false;
      request.waited = true;  // stopping: checked now, without the wait
      verdict = self.options_.access->Check(request);
    }
    if (verdict.kind == AccessVerdict::Kind::kRefuse) {
      pending.refusal = std::move(verdict.refusal);
      pending.refused_for = verdict.reason;
    } else {
      pending.admitted = true;
      pending.caller = std::move(verdict.caller);
    }
    return true;
  }

  static constexpr size_t kSendBlockSize = 64 * 1024;

  // Copies the answer's characters from `pos` for libmicrohttpd; a file that
  // can no longer be read ends the connection, so the client sees a cut
  // answer (shorter than its Content-Length) as the failure it is.
  static ssize_t ReadAnswer(void* cls, uint64_t pos, char* buf, size_t max) {
    const HttpResponse& response = *static_cast<const HttpResponse*>(cls);
    const size_t total = response.BodySize();
    if (pos >= total) return MHD_CONTENT_READER_END_OF_STREAM;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(max, total - pos));
    const std::string& body = response.body;
    size_t done = 0;
    if (pos < body.size()) {
      done = std::min(n, body.size() - static_cast<size_t>(pos));
      std::memcpy(buf, body.data() + pos, done);
    }
    // Past the body (pos + done >= body.size() whenever done < n): the pieces.
    if (done < n &&
        !response.pieces.Read(static_cast<size_t>(pos) + done - body.size(), buf + done, n - done))
      return MHD_CONTENT_READER_END_WITH_ERROR;
    return static_cast<ssize_t>(n);
  }

  // The answer, kept where libmicrohttpd can send it from until it releases
  // it (Release); `make` returns it.
  template <class Make>
  static HttpResponse* Hold(Make&& make) {
    return InRecycledRoom<HttpResponse>::New(std::forward<Make>(make));
  }
  static void Release(void* held) {
    InRecycledRoom<HttpResponse>::Delete(static_cast<HttpResponse*>(held));
  }

  // Queues the answer (`held`, which it takes over), then tells the
  // extension (`observed`: the request was routed) and the request log, with
  // one reading of the clock.
  static MHD_Result Answer(const HttpServer& self, MHD_Connection* connection,
                           const PendingRequest& pending, const RouteInfo& info, HttpResponse* held,
                           bool observed) {
    const int status = held->status;
    MHD_Response* r = MakeResponse(held);
    // `held` may be gone once the response is handed over.
    const MHD_Result queued =
        r ? MHD_queue_response(connection, static_cast<unsigned>(status), r) : MHD_NO;
    if (r) MHD_destroy_response(r);
    const auto elapsed = std::chrono::steady_clock::now() - pending.start;
    ServeExtension* extension = self.options_.extension.get();
    if (extension) {
      if (observed) {
        extension->Answered(info, status, elapsed);
      } else {
        extension->Refused(status, pending.refused_for);
      }
    }
    if (r) WriteLogLine(info, status, elapsed);
    return queued;
  }

  // libmicrohttpd sends the body from where it lies and releases it (and
  // `held`) when done. A body in one piece goes as a buffer, which it sends
  // together with the head. Null when no response can be made.
  static MHD_Response* MakeResponse(HttpResponse* held) {
    const HttpResponse& response = *held;
    const std::vector<std::string>& pieces = response.pieces.pieces();
    MHD_Response* r = nullptr;
    if (response.pieces.spilled()) {
      // A long answer lies mostly in a file: it is read block by block as
      // the socket takes it, never whole in memory.
      r = MHD_create_response_from_callback(response.BodySize(), kSendBlockSize, &ReadAnswer, held,
                                            &Release);
    } else if (pieces.empty() || (response.body.empty() && pieces.size() == 1)) {
      const std::string& whole = pieces.empty() ? response.body : pieces.front();
      r = MHD_create_response_from_buffer_with_free_callback_cls(
          whole.size(), const_cast<char*>(whole.data()), &Release, held);
    } else {
      std::vector<MHD_IoVec> iov;
      iov.reserve(1 + pieces.size());
      if (!response.body.empty()) iov.push_back({response.body.data(), response.body.size()});
      for (const std::string& piece : pieces) iov.push_back({piece.data(), piece.size()});
      r = MHD_create_response_from_iovec(iov.data(), static_cast<unsigned>(iov.size()), &Release,
                                         held);
    }
    if (!r) {
      Release(held);
      return nullptr;
    }
    // (The type is a literal: it ends with a NUL.)
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, response.content_type.data());
    for (const auto& [name, value] : response.headers)
      MHD_add_response_header(r, name.c_str(), value.c_str());
    if (response.status == 413) MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
    return r;
  }
};

struct HttpServer::Worker {
  MHD_Daemon* daemon = nullptr;
  DaemonLoop loop;
  std::unique_ptr<platform::WorkerThread> thread;
};

HttpServer::HttpServer(const Router& router, ServeOptions options)
    : router_(router), options_(std::move(options)) {
  // A resumed connection is taken up once its worker's loop wakes.
  if (options_.access) delays_ = std::make_unique<ConnectionDelays>([this] { WakeWorkers(); });
}

void HttpServer::WakeWorkers() const {
  for (const auto& worker : workers_) worker->loop.Wake();
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string* error) {
  std::string reason;
  const std::vector<platform::SocketAddress> found =
      platform::ResolveToListen(options_.host, options_.port, &reason);
  if (found.empty()) {
    *error = "cannot resolve " + options_.host + ": " + reason;
    return false;
  }
  const std::string port = std::to_string(options_.port);

  const unsigned threads = options_.threads ? options_.threads : platform::CoresToRunOn();
  // Each worker runs its daemon's loop itself (serve/daemon_loop.h).
  unsigned flags = DaemonLoop::DaemonFlags() | MHD_USE_ERROR_LOG;
  // "::" is every address, IPv4 ones included (their peers then appear as
  // IPv4-mapped IPv6 addresses, which access/ reads as the IPv4 ones).
  if (found.front().ipv6())
    flags |= AddressOf(found.front().get()) == IpAddress{} ? MHD_USE_DUAL_STACK : MHD_USE_IPv6;
  if (options_.access) flags |= MHD_ALLOW_SUSPEND_RESUME;
  if (tls()) {
    if (MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
      *error = "this build of libmicrohttpd has no TLS support";
      return false;
    }
    flags |= MHD_USE_TLS;
  }
  deadline_ = std::make_unique<RequestDeadline>(std::chrono::seconds(options_.request_deadline_s));
  per_address_ = std::make_unique<ConnectionsPerAddress>(options_.max_connections_per_address);
  // A connection may hold a second descriptor: the file of a long answer.
  platform::RaiseOpenFileLimit(2ul * options_.max_connections + 64ul);
  platform::SocketHandle listen_fd = platform::kNoSocket;
  for (unsigned i = 0; i < threads; ++i) {
    std::unique_ptr<Worker> worker;
    try {
      worker = std::make_unique<Worker>();
    } catch (const std::exception& e) {  // the loop's means of waking
      *error = e.what();
      Stop();
      return false;
    }
    platform::SocketHandle copy = platform::kNoSocket;
    if (i > 0 && (copy = platform::DuplicateSocket(listen_fd, &reason)) == platform::kNoSocket) {
      *error = "cannot share the listening socket: " + reason;
      Stop();
      return false;
    }
    MHD_Daemon* daemon = StartDaemon(i, threads, flags, found.front().get(), copy);
    if (!daemon) {
      // (The copy is not closed here: the library closes it on some of its
      // failures and not on others.)
      *error = "cannot listen on " + options_.host + " port " + port +
               " (is another server, perhaps another ecommerce_qk serve, listening on port " +
               port + "?)";
      Stop();
      return false;
    }
    if (i == 0) {
      const MHD_DaemonInfo* fd = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_LISTEN_FD);
      const MHD_DaemonInfo* bound = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
      listen_fd = fd ? static_cast<platform::SocketHandle>(fd->listen_fd) : platform::kNoSocket;
      bound_port_ = bound ? bound->port : options_.port;
    }
    worker->daemon = daemon;
    workers_.push_back(std::move(worker));
  }
  for (const auto& worker : workers_) {
    Worker* w = worker.get();
    w->thread = std::make_unique<platform::WorkerThread>(
        [this, w] { w->loop.Run(w->daemon, stopping_); });
  }
  return true;
}

namespace {

// libmicrohttpd's own messages (a TLS handshake a client gave up, a socket
// error) as one line of the log that says where it comes from, written with
// one write to the unbuffered standard error like the request lines,
// control characters blanked (some messages quote what a peer sent).
void LogLibraryMessage(void*, const char* format, va_list args) {
  char text[512];
  if (std::vsnprintf(text, sizeof text, format, args) < 0) return;
  std::string line = "ecommerce_qk serve: ";
  const size_t start = line.size();
  for (const char* p = text; *p; ++p) {
    const unsigned char u = static_cast<unsigned char>(*p);
    line += (u < 0x20 || u == 0x7f) ? ' ' : *p;
  }
  while (line.size() > start && line.back() == ' ') line.pop_back();
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

MHD_Daemon* HttpServer::StartDaemon(unsigned index, unsigned count, unsigned flags,
                                    const void* address, std::intptr_t listen_fd) {
  // The connection limit is shared out among the workers.
  const unsigned limit =
      options_.max_connections / count + (index < options_.max_connections % count ? 1 : 0);
  std::vector<MHD_OptionItem> more;
  if (listen_fd < 0) {
    more.push_back({MHD_OPTION_SOCK_ADDR, 0, const_cast<void*>(address)});
    // One server per port: no SO_REUSEPORT (a second serve, say an old
    // version left running, would take part of the calls), and on Windows
    // the port held exclusively.
    more.push_back({MHD_OPTION_LISTENING_ADDRESS_REUSE, 0, nullptr});
  } else {
    more.push_back({MHD_OPTION_LISTEN_SOCKET, listen_fd, nullptr});
  }
  if (tls()) {
    more.push_back(
        {MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(options_.tls_cert_pem.c_str())});
    more.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(options_.tls_key_pem.c_str())});
    more.push_back({MHD_OPTION_HTTPS_PRIORITIES, 0, const_cast<char*>(kTlsPriorities)});
  }
  more.push_back({MHD_OPTION_END, 0, nullptr});
  // clang-format off
  return MHD_start_daemon(
      flags, 0, per_address_->limited() ? &Callbacks::OnAccept : nullptr, this,
      &Callbacks::OnRequest, this,
      MHD_OPTION_EXTERNAL_LOGGER, &LogLibraryMessage, nullptr,  // first: for every message
      MHD_OPTION_CONNECTION_TIMEOUT, options_.connection_timeout_s,
      MHD_OPTION_CONNECTION_LIMIT, std::max<unsigned>(1u, limit),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, options_.connection_memory,
      MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::OnConnection, this,
      MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::OnCompleted, this,
      MHD_OPTION_ARRAY, more.data(),  // the socket, TLS
      MHD_OPTION_END);
  // clang-format on
}

void HttpServer::Stop() {
  // The daemons must not find a suspended connection when they stop: held
  // connections are resumed while the workers still run.
  if (delays_) delays_->Stop();
  stopping_ = true;
  WakeWorkers();
  for (const auto& worker : workers_)
    if (worker->thread) worker->thread->Join();
  for (const auto& worker : workers_) MHD_stop_daemon(worker->daemon);
  workers_.clear();
  stopping_ = false;
  deadline_.reset();
}

int Serve(const Router& router, const ServeOptions& options) {
  // Taken over before the server's threads start, so that none of them is
  // interrupted by a stop request.
  platform::StopRequests stop_requests;

  HttpServer server(router, options);
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "ecommerce_qk serve: %s\n", error.c_str());
    return 1;
  }
  const std::string host = options.host.find(':') != std::string::npos
                               ? "[" + options.host + "]"
                               : options.host;
  std::fprintf(stderr, "serving on %s://%s:%u/\n", options.tls_cert_pem.empty() ? "http" : "https",
               host.c_str(), static_cast<unsigned>(server.port()));
  std::fflush(stderr);

  const std::string stopped_by = stop_requests.Wait();
  server.Stop();
  std::fprintf(stderr, "stopped (%s)\n", stopped_by.c_str());
  return 0;
}

}  // namespace qk::host
