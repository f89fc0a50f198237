/*
 * Implements the check command. After warning about readable secret files, it loads the start-up
 * file, logs into the database, and describes each service statement without running it.
 * ClassifyDescribeFailure turns each describe failure into a kind (table, column, function,
 * procedure, privilege, or none) and a name. It reads the Oracle code and message and, for an
 * unnamed table, probes each table the statement names. Equal findings are merged, listing the
 * statements that need them, and secrets are stripped from names and login errors. The exit code
 * is 2 when start-up or login fails, 1 when anything is missing, 0 otherwise.
 */
#include "admin/check.h"

#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "access/secret_files.h"
#include "config/parametros_iniciais.h"
#include "db/connection.h"
#include "db/ora_error.h"
#include "admin/database_facts.h"
#include "admin/health.h"
#include "service/statement_catalog.h"

namespace qk::host {
namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
         c == '.';
}

// The text between `open` and `close` after `from` in `s`, or "".
std::string Between(const std::string& s, const std::string& from, char open, char close) {
  size_t at = s.find(from);
  if (at == std::string::npos) return "";
  at = s.find(open, at + from.size());
  if (at == std::string::npos) return "";
  const size_t end = s.find(close, at + 1);
  return end == std::string::npos ? "" : s.substr(at + 1, end - at - 1);
}

// `"A"."B": invalid identifier` or `A.B: invalid identifier` -> A.B
std::string InvalidIdentifier(const std::string& message) {
  const size_t end = message.find(": invalid identifier");
  // When ": invalid identifier" is absent, end is npos and the whole message, without quotes,
  // becomes the name.
  std::string name;
  for (char c : message.substr(0, end))
    if (c != '"') name += c;
  return name;
}

// The word after `marker` in `message`.
std::string WordAfter(const std::string& message, const std::string& marker) {
  size_t at = message.find(marker);
  if (at == std::string::npos) return "";
  at += marker.size();
  size_t end = at;
  while (end < message.size() && IsNameChar(message[end])) ++end;
  return message.substr(at, end - at);
}

// The tables a statement reads or writes: the names after FROM, JOIN, INTO
// and UPDATE, and after the commas of a FROM list.
std::vector<std::string> TablesOf(const std::string& sql) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(Upper(word));
    word.clear();
  };
  for (char c : sql) {
    if (IsNameChar(c)) {
      word += c;
    } else {
      flush();
      if (c == ',' || c == '(' || c == ')') words.emplace_back(1, c);
    }
  }
  flush();
  static const std::set<std::string> kBefore = {"FROM", "JOIN", "INTO", "UPDATE"};
  static const std::set<std::string> kEndOfList = {"WHERE", "GROUP",   "ORDER", "UNION",
                                                   ")",     "CONNECT", "START", "HAVING"};
  std::vector<std::string> tables;
  bool in_from = false;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    // Closing the FROM list keeps later commas, such as those of ORDER BY a, b, from being taken
    // as tables.
    if (kEndOfList.count(words[i])) in_from = false;
    const bool after_comma = in_from && words[i] == ",";
    if (!kBefore.count(words[i]) && !after_comma) continue;
    if (words[i] == "FROM") in_from = true;
    const std::string& next = words[i + 1];
    // A "(" or "," after the keyword opens a subquery or list, not a table name.
    if (next.empty() || !std::isalpha(static_cast<unsigned char>(next[0]))) continue;
    if (next == "SELECT" || next == "DUAL") continue;
    tables.push_back(next);
  }
  return tables;
}

bool FollowedByParenthesis(const std::string& sql, const std::string& name) {
  const std::string upper = Upper(sql);
  // A match anywhere in the upper-cased text, even inside a longer word, counts if spaces and then
  // "(" follow it.
  for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
    size_t k = at + name.size();
    while (k < upper.size() && upper[k] == ' ') ++k;
    if (k < upper.size() && upper[k] == '(') return true;
  }
  return false;
}

}  // namespace

Missing ClassifyDescribeFailure(const std::string& sql, const std::exception& e,
                                const std::function<void(const std::string&)>& probe) {
  const auto* ora = dynamic_cast<const db::EOraError*>(&e);
  const int code = ora ? ora->code() : 0;
  std::string message = e.what();
  // "ORA-nnnnn: " comes first in a database error's text.
  if (ora && message.rfind("ORA-", 0) == 0 && message.size() > 11) message = message.substr(11);
  if (code == 942) {
    // The embedded ERP names the table; Oracle does not: each table of the
    // statement is tried on its own.
    const std::string named = Between(message, "does not exist", '(', ')');
    if (!named.empty()) return {"table", Upper(named)};
    for (const std::string& table : TablesOf(sql)) {
      try {
        // WHERE 1=0 lets the describe resolve the table without fetching rows. Errors other than
        // ORA-00942 leave that table unblamed, and the next is tried.
        probe("SELECT 1 FROM " + table + " WHERE 1=0");
      } catch (const db::EOraError& p) {
        if (p.code() == 942) return {"table", table};
      } catch (...) {
      }
    }
    // No probe found the table, so the database's own text is shown instead of a name.
    return {"table", "(not named by the database) " + message};
  }
  if (code == 904) {
    std::string name = Upper(InvalidIdentifier(message));
    // The embedded ERP calls a packaged function PKG__FN.
    if (const size_t at = name.find("__"); at != std::string::npos) name.replace(at, 2, ".");
    // An invalid identifier followed by a parenthesis in the statement is reported as a function,
    // and otherwise as a column.
    return {FollowedByParenthesis(sql, name) ? "function" : "column", name};
  }
  if (message.find("PLS-00201") != std::string::npos)
    return {"procedure", Upper(Between(message, "PLS-00201", '\'', '\''))};
  if (message.find("PLS-00904") != std::string::npos)
    return {"privilege", "EXECUTE on " + Upper(WordAfter(message, "access object "))};
  if (code == 1031) return {"privilege", "(insufficient privileges) " + std::string(e.what())};
  // An empty kind is printed as FAILED with the error text.
  return {"", e.what()};
}

int RunCheck(const std::string& exe_dir, std::FILE* out, std::FILE* err) {
  for (const std::string& warning : SecretFileWarnings(exe_dir, ""))
    std::fprintf(err, "ecommerce_qk check: %s\n", warning.c_str());
  TParametrosIniciais parametros(exe_dir);
  try {
    parametros.Carregar();
  } catch (const std::exception& e) {
    std::fprintf(err, "ecommerce_qk check: start-up file: %s\n", e.what());
    return 2;
  }
  const std::vector<std::string> secrets = CredentialTexts(parametros, exe_dir);
  TConexaoBancoDados conexao(exe_dir, nullptr);
  try {
    conexao.EfetuarLogin(parametros);
  } catch (const std::exception& e) {
    // Login errors may echo connection details, so the credential texts are removed first.
    std::fprintf(err, "ecommerce_qk check: login: %s\n", WithoutSecrets(e.what(), secrets).c_str());
    return 2;
  }

  const std::vector<service::ServiceStatement> statements = service::ServiceStatements();
  // What is missing -> the statements that need it, in order of discovery.
  std::vector<std::pair<Missing, std::vector<std::string>>> found;
  // A linear search merges findings of the same kind and name, keeping the order of first
  // discovery.
  auto note = [&](const Missing& m, const std::string& statement) {
    for (auto& [known, users] : found) {
      if (known.kind == m.kind && known.name == m.name) {
        users.push_back(statement);
        return;
      }
    }
    found.push_back({m, {statement}});
  };
  // Each probe opens its own query on the same connection.
  const auto probe = [&](const std::string& sql) {
    ScopedQuery q(conexao);
    q->Add(sql);
    q->Describe();
  };
  for (const service::ServiceStatement& s : statements) {
    try {
      ScopedQuery q(conexao);
      q->Add(s.sql);
      q->Describe();
    } catch (const std::exception& e) {
      Missing m = ClassifyDescribeFailure(s.sql, e, probe);
      // The name may carry the database's message, so secrets are stripped from it too.
      m.name = WithoutSecrets(m.name, secrets);
      note(m, s.name);
    }
  }

  ReportDatabaseFacts(conexao, secrets, out);
  std::fprintf(out, "%zu statements of the service checked against the database (none run).\n",
               statements.size());
  size_t failed = 0;
  for (const auto& [m, users] : found) {
    std::string list;
    for (const std::string& u : users) list += (list.empty() ? "" : ", ") + u;
    if (m.kind.empty()) {
      std::fprintf(out, "FAILED %s: %s\n", list.c_str(), m.name.c_str());
    } else {
      std::fprintf(out, "MISSING %s %s (needed by %s)\n", m.kind.c_str(), m.name.c_str(),
                   list.c_str());
    }
    // Each statement is noted at most once, so this sum counts the affected statements.
    failed += users.size();
  }
  if (found.empty()) {
    std::fprintf(out, "Nothing missing.\n");
    return 0;
  }
  std::fprintf(out, "%zu missing or failing, %zu statements affected.\n", found.size(), failed);
  return 1;
}

}  // namespace qk::host
