#include "app/serve_commands.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <tuple>

#include "access/access_control.h"
#include "access/caller_command.h"
#include "access/exposure.h"
#include "access/secret_files.h"
#include "admin/monitoring.h"
#include "base/path_watch.h"
#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "db/session_pool.h"
#include "host/process_info.h"
#include "host/service.h"
#include "platform/standard_streams.h"
#include "serve/http_server.h"
#include "serve/tls_files.h"

namespace qk::host {
namespace {

struct ServeAccess {
  std::string tls_cert;
  std::string tls_key;
  bool insecure = false;
  // --connections-per-address, when given (0: no limit).
  std::optional<unsigned> connections_per_address;
};

// The connections one address may hold when the administrator did not say.
// A server reachable from other machines keeps any one of them from taking
// every connection. On a loopback address every peer is this machine: in
// practice the web server in front (deploy/), which carries every shop's calls
// and limits its own clients, so a limit there would only cap the service.
constexpr unsigned kConnectionsPerAddress = 100;
unsigned ConnectionsPerAddress(const ServeAccess& access, bool loopback) {
  return access.connections_per_address.value_or(loopback ? 0 : kConnectionsPerAddress);
}

// TLS, callers and the exposure check, into `options`; false (said on
// standard error) when serve must not start.
bool PrepareAccess(const ServeAccess& access, const std::string& exe_dir, ServeOptions& options) {
  auto say = [](const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  };
  try {
    if (access.tls_cert.empty() != access.tls_key.empty())
      throw std::runtime_error("--tls-cert and --tls-key go together");
    if (!access.tls_cert.empty()) {
      std::string warning;
      TlsFiles files = LoadTlsFiles(access.tls_cert, access.tls_key, &warning);
      if (!warning.empty()) say("warning: " + warning);
      options.tls_cert_pem = std::move(files.cert_pem);
      options.tls_key_pem = std::move(files.key_pem);
    }
    for (const std::string& warning : SecretFileWarnings(exe_dir, access.tls_key)) say(warning);
    Exposure exposure;
    exposure.host = options.host;
    exposure.loopback = LoopbackOnly(options.host);
    exposure.tls = !options.tls_cert_pem.empty();
    exposure.tls_possible = TlsAvailable();
    options.max_connections_per_address = ConnectionsPerAddress(access, exposure.loopback);
    exposure.ini_path = config::JoinPath(exe_dir, kArquivoDadosBanco);

    AccessControl::Options control;
    control.exe_dir = exe_dir;
    control.realm = ServiceName();
    control.callers_required = !exposure.loopback && !access.insecure;
    options.access = std::make_shared<AccessControl>(control);
    // Settings that cannot be used stop the start here rather than refuse
    // every call later.
    const std::shared_ptr<const AccessSettings> settings = options.access->Settings();
    if (!settings->callers_file.empty()) {
      const auto callers = options.access->Callers(settings->callers_file);
      exposure.callers = true;
      if (callers->file().Names().empty())
        say("warning: " + settings->callers_file +
            " lists no caller yet: every SOAP call is refused until one is added with "
            "`ecommerce_qk caller add NAME`");
    }
    const std::string refusal = RefusalToListen(exposure);
    if (!refusal.empty() && !access.insecure) {
      say("ecommerce_qk serve: " + refusal);
      return false;
    }
    const std::string warning = InsecureWarning(exposure);
    if (!warning.empty()) say(warning);
    return true;
  } catch (const std::exception& e) {
    say(std::string("ecommerce_qk serve: ") + e.what());
    return false;
  }
}

int RunServe(ServeOptions options, bool session_reuse, const ServeAccess& access) {
  auto env = std::make_shared<CallEnvironment>();
  env->exe_dir = ExecutableDir();
  if (!PrepareAccess(access, env->exe_dir, options)) return 1;
  env->write_items_as_read = true;
  // Database sessions outlive the call that logged them in (the start-up file
  // is still read for every call).
  if (session_reuse) env->pool = std::make_shared<db::SessionPool>();
  // The files looked at on every call (the start-up file, an embedded ERP's
  // database file) are looked at again only after the kernel reports a
  // change on their way.
  PathWatch::Shared().Enable();
  const std::unique_ptr<Router> router = MakeServiceRouter(env);
  ServeOptions with_monitoring = options;
  with_monitoring.extension = std::make_shared<Monitoring>(env, router->port_types());
  return Serve(*router, with_monitoring);
}

// `caller add NAME | remove NAME | list`.
CLI::App* AddCallerCommand(CLI::App& app, CallerCommand& command) {
  CLI::App* caller = app.add_subcommand(
      "caller",
      "The callers of serve, in the file named by [SERVICO] USUARIOS= of the start-up file");
  caller->require_subcommand(1);
  const std::tuple<const char*, const char*, CallerCommand::Action> actions[] = {
      {"add", "Add a caller, or change its password (read from standard input)",
       CallerCommand::Action::kAdd},
      {"remove", "Remove a caller", CallerCommand::Action::kRemove},
      {"list", "List the callers' names", CallerCommand::Action::kList}};
  for (const auto& [name, help, action] : actions) {
    CLI::App* sub = caller->add_subcommand(name, help);
    if (action != CallerCommand::Action::kList)
      sub->add_option("NAME", command.name, "The caller's name")->required();
    sub->callback([&command, action = action] { command.action = action; });
  }
  return caller;
}

class WithServe : public ServeCommands {
 public:
  explicit WithServe(CLI::App& app) {
    serve_ = app.add_subcommand("serve", "Serve HTTP (the same routes as CGI mode)");
    serve_->add_option("--host", serve_options_.host, "Address to listen on")->capture_default_str();
    serve_->add_option("--port", serve_options_.port, "TCP port (0: any free port)")
        ->capture_default_str();
    serve_
        ->add_option("--threads", serve_options_.threads,
                     "Worker threads (default: one per core it may run on)")
        ->check(CLI::Range(1u, 1024u));
    serve_->add_flag("--no-session-reuse", no_session_reuse_,
                    "Log in to the database for every call, as CGI mode does");
    serve_
        ->add_option("--tls-cert", serve_access_.tls_cert,
                     "Serve HTTPS with this PEM certificate (chain)")
        ->check(CLI::ExistingFile);
    serve_->add_option("--tls-key", serve_access_.tls_key, "The certificate's PEM private key")
        ->check(CLI::ExistingFile);
    serve_->add_flag("--insecure", serve_access_.insecure,
                    "Listen on a non-loopback address even without TLS and callers");
    serve_
        ->add_option("--connections-per-address", serve_access_.connections_per_address,
                     "Connections one client address may hold (0: no limit; default: 100, or no "
                     "limit when listening on a loopback address, where the peer is the web "
                     "server in front)")
        ->check(CLI::Range(0u, 1000000u));

    caller_ = AddCallerCommand(app, caller_command_);
  }

  std::optional<int> Run() override {
    if (*serve_) return RunServe(serve_options_, !no_session_reuse_, serve_access_);
    if (*caller_)
      return RunCallerCommand(caller_command_, ExecutableDir(), platform::kStandardInput);
    return std::nullopt;
  }

 private:
  ServeOptions serve_options_;
  bool no_session_reuse_ = false;
  ServeAccess serve_access_;
  CLI::App* serve_ = nullptr;
  CallerCommand caller_command_;
  CLI::App* caller_ = nullptr;
};

}  // namespace

std::unique_ptr<ServeCommands> AddServeCommands(CLI::App& app) {
  return std::make_unique<WithServe>(app);
}

}  // namespace qk::host
