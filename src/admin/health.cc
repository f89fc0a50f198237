/*
 * Holds the serve health probe and the credential blanking that the check's reports also use.
 * CheckHealth runs three steps in order: load the start-up file, make a fresh login, run SELECT 1
 * FROM DUAL. It returns a 503 naming the first step that fails, or 200 when all pass. The
 * credential texts come from the loaded file, so they exist only after step one; messages from the
 * login and the query pass through WithoutSecrets with them.
 */
#include "admin/health.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "db/connection.h"

namespace qk::host {
namespace {

constexpr const char kTextContentType[] = "text/plain; charset=\"utf-8\"";
constexpr const char kSqlitePrefix[] = "sqlite:";

}  // namespace

std::vector<std::string> CredentialTexts(const TParametrosIniciais& p, const std::string& exe_dir) {
  std::vector<std::string> out{p.Senha(), p.Servidor(), p.Usuario()};
  const std::string& server = p.Servidor();
  // A starts-with test. `sizeof - 1` drops the literal's terminator, so "sqlite:erp.db" yields
  // "erp.db", plus "<exe_dir>/erp.db" because the path is relative.
  if (server.rfind(kSqlitePrefix, 0) == 0) {
    const std::string path = server.substr(sizeof kSqlitePrefix - 1);
    out.push_back(path);
    if (!path.empty() && path.front() != '/') out.push_back(config::JoinPath(exe_dir, path));
  }
  return out;
}

namespace {

// Any exception becomes text; one not derived from std::exception reads "unknown failure".
std::string Describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown failure";
  }
}

HttpResponse Unhealthy(const std::string& step, const std::string& reason) {
  return {503, kTextContentType, step + ": " + reason + "\n"};
}

}  // namespace

std::string WithoutSecrets(std::string message, const std::vector<std::string>& secrets) {
  // Longest first, so a secret that contains another is blanked whole.
  std::vector<std::string> sorted = secrets;
  // With "Senha#1" and "Senha", blanking the shorter first would leave "***#1" and reveal part of
  // the longer one.
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& s : sorted) {
    if (s.empty()) continue;
    // Searching resumes just past the three-character mask, so the inserted "***" is never
    // searched again; a secret such as "*" therefore cannot be found inside its own mask forever.
    for (size_t at = message.find(s); at != std::string::npos; at = message.find(s, at + 3))
      message.replace(at, s.size(), "***");
  }
  return message;
}

HttpResponse CheckHealth(const CallEnvironment& env) {
  TParametrosIniciais parametros(env.exe_dir);
  try {
    parametros.Carregar();
  } catch (...) {
    // Its messages are fixed texts or the file reader's: no credentials yet.
    return Unhealthy("start-up file", Describe(std::current_exception()));
  }
  // Only after Carregar succeeds can the credentials be known; the start-up-file message above is
  // not scrubbed.
  const std::vector<std::string> secrets = CredentialTexts(parametros, env.exe_dir);
  TConexaoBancoDados conexao(env.exe_dir, nullptr);
  try {
    conexao.EfetuarLogin(parametros);
  } catch (...) {
    return Unhealthy("login", WithoutSecrets(Describe(std::current_exception()), secrets));
  }
  try {
    ScopedQuery q(conexao);
    q->Add("SELECT 1 FROM DUAL");
    q->Open();
    // A query that opens but returns no row still fails the probe.
    if (q->IsEmpty()) return Unhealthy("SELECT 1 FROM DUAL", "no row");
  } catch (...) {
    return Unhealthy("SELECT 1 FROM DUAL",
                     WithoutSecrets(Describe(std::current_exception()), secrets));
  }
  return {200, kTextContentType, "OK\n"};
}

}  // namespace qk::host
