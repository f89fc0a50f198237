#include "app/entry.h"

#include <sqlite3.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/check.h"
#include "app/serve_commands.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/erp_actions.h"
#include "embedded_erp/install.h"
#include "fastcgi/fastcgi.h"
#include "host/cgi.h"
#include "host/process_info.h"
#include "host/service.h"
#include "platform/process.h"
#include "platform/standard_streams.h"

namespace qk::host {
namespace {

int RunCgiProcess() {
  auto env = std::make_shared<CallEnvironment>();
  env->exe_dir = ExecutableDir();
  env->write_items_as_read = true;
  const std::unique_ptr<Router> router = MakeServiceRouter(env);
  // The values looked up stay for the call, as the environment does.
  std::map<std::string, std::optional<std::string>> looked_up;
  const EnvLookup lookup = [&looked_up](const char* name) -> const char* {
    auto it = looked_up.find(name);
    if (it == looked_up.end())
      it = looked_up.emplace(name, platform::EnvironmentVariable(name)).first;
    return it->second ? it->second->c_str() : nullptr;
  };
  return RunCgi(*router, lookup, platform::kStandardInput, platform::kStandardOutput);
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

}  // namespace

int Main(int argc, char** argv) {
  // A request and its answer are bytes, also where the streams start as text.
  platform::UseBinaryStandardStreams();
  // SQLite's memory statistics, which nothing reads, would take a process-wide
  // lock on each of its allocations: serve's threads would queue there. Only
  // possible before SQLite's first use.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  // The embedded ERP's server side (logins, functions, procedures) is there
  // for every face that may open an sqlite: database.
  embedded_erp::Install();
  // A FastCGI process manager starts the program without arguments, its
  // listening socket or pipe as standard input. Its environment may hold CGI
  // variables (mod_fcgid passes those of the request that made it start the
  // process), so standard input decides first.
  if (argc <= 1)
    if (const std::optional<int> code = fastcgi::RunIfStartedByManager()) return *code;
  // A web server starting us as a CGI program may pass words of the query
  // string as arguments: the CGI environment decides, not the command line.
  if (platform::EnvironmentVariable("GATEWAY_INTERFACE") ||
      platform::EnvironmentVariable("REQUEST_METHOD"))
    return RunCgiProcess();

  CLI::App app{
      "E-commerce integration SOAP service of the ERP.\n"
      "Started by a web server with the CGI environment it answers one request;\n"
      "otherwise one of the commands below."};
  // "/var/…" is a path, not an option, on every platform (set before the
  // commands are added: they inherit it).
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", QK_VERSION);
  app.require_subcommand(1);

  const std::unique_ptr<ServeCommands> serve_commands = AddServeCommands(app);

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
  demo->add_option("--length-semantics", demo_options.schema.length_semantics,
                   "How text columns count their size: BYTE (Oracle's default) or CHAR")
      ->capture_default_str();
  demo->add_option("--time-zone", demo_options.schema.time_zone,
                   "Zone of the database's clock (SYSDATE) as a POSIX TZ string, e.g. "
                   "'<-03>3'; default: the zone of the host that runs the service");

  embedded_erp::ErpActionOptions erp_options;
  CLI::App* erp = AddErpCommand(app, erp_options);

  CLI::App* check = app.add_subcommand(
      "check",
      "Check the database named by the start-up file: every statement of the service is "
      "prepared (none is run) and each missing table, column, function, procedure or "
      "privilege is listed; exit code 1 when something is missing");

  // The arguments in UTF-8, as every path inside the program is.
  std::vector<std::string> arguments = platform::Arguments(argc, argv);
  std::vector<char*> utf8_argv;
  for (std::string& argument : arguments) utf8_argv.push_back(argument.data());
  CLI11_PARSE(app, static_cast<int>(utf8_argv.size()), utf8_argv.data());

  if (const std::optional<int> code = serve_commands->Run()) return *code;
  if (*demo) return RunDemoErp(demo_options);
  if (*erp) return RunErp(erp_options);
  if (*check) return RunCheck(ExecutableDir(), stdout, stderr);
  return 2;
}

}  // namespace qk::host
