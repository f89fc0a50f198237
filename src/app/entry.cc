#include "app/entry.h"

#include "embedded_erp/install.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <tuple>

#include "base/path_watch.h"
#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "db/session_pool.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/erp_actions.h"
#include "access/access_control.h"
#include "access/caller_command.h"
#include "host/cgi.h"
#include "admin/check.h"
#include "access/exposure.h"
#include "serve/http_server.h"
#include "admin/monitoring.h"
#include "host/process_info.h"
#include "host/service.h"
#include "serve/tls_files.h"

namespace qk::host {
namespace {

int RunCgiProcess() {
  auto env = std::make_shared<CallEnvironment>();
  env->exe_dir = ExecutableDir();
  env->write_items_as_read = true;
  const std::unique_ptr<Router> router = MakeServiceRouter(env);
  return RunCgi(*router, [](const char* name) -> const char* { return getenv(name); },
                STDIN_FILENO, STDOUT_FILENO);
}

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
    Exposure exposure;
    exposure.host = options.host;
    exposure.loopback = LoopbackOnly(options.host);
    exposure.tls = !options.tls_cert_pem.empty();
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

int RunDemoErp(const embedded_erp::DemoOptions& options) {
  try {
    embedded_erp::CreateDemoErp(options, [](const std::string& line) {
      std::fprintf(stderr, "%s\n", line.c_str());
    });
    std::fprintf(stderr, "created %s (%d products, %d customers, database user %s)\n",
                 options.path.c_str(), options.products, options.customers,
                 options.user.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ecommerce_qk demo-erp: %s\n", e.what());
    return 1;
  }
}

int RunErp(const embedded_erp::ErpActionOptions& options) {
  try {
    std::printf("%s\n", embedded_erp::RunErpAction(options).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ecommerce_qk erp: %s\n", e.what());
    return 1;
  }
}

// `erp ACTION PATH (--pedido N | --pedido-web N)`: one ERP-side action.
CLI::App* AddErpCommand(CLI::App& app, embedded_erp::ErpActionOptions& options) {
  CLI::App* erp = app.add_subcommand(
      "erp", "ERP-side actions on an order of the embedded ERP (for demos and tests)");
  erp->require_subcommand(1);
  const std::pair<const char*, embedded_erp::ErpAction> actions[] = {
      {"invoice", embedded_erp::ErpAction::kInvoice},
      {"dispatch", embedded_erp::ErpAction::kDispatch},
      {"deliver", embedded_erp::ErpAction::kDeliver},
      {"return", embedded_erp::ErpAction::kReturn}};
  for (const auto& [name, action] : actions) {
    CLI::App* sub = erp->add_subcommand(name, std::string("Mark an order: ") + name);
    sub->add_option("PATH", options.path, "The embedded ERP's database file")->required();
    auto* by_number =
        sub->add_option("--pedido", options.order.erp_number, "The ERP order number");
    auto* by_web = sub->add_option("--pedido-web", options.order.web_number,
                                   "The web order number (integrator 19)");
    by_number->excludes(by_web);
    if (action == embedded_erp::ErpAction::kDispatch)
      sub->add_option("--codigo-postagem", options.posting_code, "The carrier's posting code");
    if (action == embedded_erp::ErpAction::kReturn)
      sub->add_option("--motivo", options.return_reason, "The reason of the return");
    sub->callback([&options, action = action] { options.action = action; });
  }
  return erp;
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

}  // namespace

int Main(int argc, char** argv) {
  // SQLite's memory statistics, which nothing reads, would take a process-wide
  // lock on each of its allocations: serve's threads would queue there. Only
  // possible before SQLite's first use.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  // The embedded ERP's server side (logins, functions, procedures) is there
  // for every face that may open an sqlite: database.
  embedded_erp::Install();
  // A web server starting us as a CGI program may pass words of the query
  // string as arguments: the CGI environment decides, not the command line.
  if (getenv("GATEWAY_INTERFACE") || getenv("REQUEST_METHOD")) return RunCgiProcess();

  CLI::App app{
      "E-commerce integration SOAP service of the ERP.\n"
      "Started by a web server with the CGI environment it answers one request;\n"
      "otherwise one of the commands below."};
  app.set_version_flag("--version", QK_VERSION);
  app.require_subcommand(1);

  ServeOptions serve_options;
  CLI::App* serve = app.add_subcommand("serve", "Serve HTTP (the same routes as CGI mode)");
  serve->add_option("--host", serve_options.host, "Address to listen on")->capture_default_str();
  serve->add_option("--port", serve_options.port, "TCP port (0: any free port)")
      ->capture_default_str();
  serve
      ->add_option("--threads", serve_options.threads,
                   "Worker threads (default: one per core it may run on)")
      ->check(CLI::Range(1u, 1024u));
  bool no_session_reuse = false;
  serve->add_flag("--no-session-reuse", no_session_reuse,
                  "Log in to the database for every call, as CGI mode does");
  ServeAccess serve_access;
  serve
      ->add_option("--tls-cert", serve_access.tls_cert,
                   "Serve HTTPS with this PEM certificate (chain)")
      ->check(CLI::ExistingFile);
  serve->add_option("--tls-key", serve_access.tls_key, "The certificate's PEM private key")
      ->check(CLI::ExistingFile);
  serve->add_flag("--insecure", serve_access.insecure,
                  "Listen on a non-loopback address even without TLS and callers");
  serve
      ->add_option("--connections-per-address", serve_access.connections_per_address,
                   "Connections one client address may hold (0: no limit; default: 100, or no "
                   "limit when listening on a loopback address, where the peer is the web "
                   "server in front)")
      ->check(CLI::Range(0u, 1000000u));

  embedded_erp::DemoOptions demo_options;
  CLI::App* demo = app.add_subcommand("demo-erp", "Create an embedded ERP database with demo data");
  demo->add_option("PATH", demo_options.path, "The database file to create (must not exist)")
      ->required();
  demo->add_option("--products", demo_options.products, "Number of products")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000000));
  demo->add_option("--customers", demo_options.customers, "Number of customers")
      ->capture_default_str()
      ->check(CLI::Range(1, 10000000));
  demo->add_option("--user", demo_options.user, "Database user the service logs in as")
      ->capture_default_str();
  demo->add_option("--password", demo_options.password, "That user's password")
      ->envname("QK_DEMO_PASSWORD")
      ->required();

  embedded_erp::ErpActionOptions erp_options;
  CLI::App* erp = AddErpCommand(app, erp_options);

  CallerCommand caller_command;
  CLI::App* caller = AddCallerCommand(app, caller_command);

  CLI::App* check = app.add_subcommand(
      "check",
      "Check the database named by the start-up file: every statement of the service is "
      "prepared (none is run) and each missing table, column, function, procedure or "
      "privilege is listed; exit code 1 when something is missing");

  CLI11_PARSE(app, argc, argv);

  if (*serve) return RunServe(serve_options, !no_session_reuse, serve_access);
  if (*caller) return RunCallerCommand(caller_command, ExecutableDir(), STDIN_FILENO);
  if (*demo) return RunDemoErp(demo_options);
  if (*erp) return RunErp(erp_options);
  if (*check) return RunCheck(ExecutableDir(), stdout, stderr);
  return 2;
}

}  // namespace qk::host
