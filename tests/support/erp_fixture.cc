/*
 * Gives tests a seeded SQLite ERP file and a running service over it. FixtureErp creates its
 * database in a temporary folder on the first path() call and deletes the folder on destruction.
 * ErpService copies that file into the service's own directory, writes the start-up file naming
 * "sqlite:erp.db" and starts the HTTP service. Chamar sends the calls through the PHP script
 * calls.php and reads back one tab-separated line per call, and Verificar checks those lines
 * against expected cases. ExecSql and QueryRows change or read a database file directly.
 */
#include "support/erp_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "embedded_erp/column_sizes.h"
#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::testing {
namespace {

// An open handle for embedded_erp::Connection to own.
sqlite3* Open(const std::string& path) {
  // sqlite3_open can return a handle even when it fails, so it is closed before throwing.
  sqlite3* raw = nullptr;
  if (sqlite3_open(path.c_str(), &raw) != SQLITE_OK) {
    sqlite3_close(raw);
    throw std::runtime_error("open " + path);
  }
  embedded_erp::InstallColumnSizeFunctions(raw);  // the size triggers call them
  return raw;
}

}  // namespace

void ExecSql(const std::string& path, const std::string& sql) {
  const embedded_erp::Connection db(Open(path));
  // Waits up to 5000 ms for a lock held by another connection instead of failing at once with
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db.get(), 5000);
  embedded_erp::Exec(db.get(), sql.c_str());
}

// Two rows of two columns come out as "a|b; c|d", and a NULL column shows as `nulo`.
std::string QueryRows(const std::string& path, const std::string& sql, const std::string& nulo) {
  const embedded_erp::Connection db(Open(path));
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db.get()));
  std::string out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    if (!out.empty()) out += "; ";
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      if (i) out += "|";
      const unsigned char* t = sqlite3_column_text(st, i);
      out += t ? reinterpret_cast<const char*>(t) : nulo;
    }
  }
  sqlite3_finalize(st);
  return out;
}

FixtureErp::FixtureErp(std::string usuario, std::string senha, std::string sql)
    : usuario_(std::move(usuario)), senha_(std::move(senha)), sql_(std::move(sql)) {}

FixtureErp::~FixtureErp() {
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

const std::string& FixtureErp::path() const {
  // path_ is assigned only after the schema, user and SQL have all succeeded. A failed attempt
  // leaves it empty, and the next call starts over with a new folder.
  if (path_.empty()) {
    char folder[] = "/tmp/qk_fixture_XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");
    folder_ = folder;
    const std::string file = folder_ + "/erp.db";
    const embedded_erp::Connection db(Open(file));
    embedded_erp::CreateSchema(db.get());
    embedded_erp::AddUser(db.get(), usuario_.c_str(), senha_.c_str());
    embedded_erp::Exec(db.get(), sql_.c_str());
    path_ = file;
  }
  return path_;
}

// Escapes only '"' and '\\', so a"b becomes "a\"b".
std::string JsonTexto(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

ErpService::ErpService(const FixtureErp& fixture, ErpServiceOptions options) {
  // The service works on its own copy, so whatever it writes leaves the fixture's file unchanged
  // for other services.
  std::filesystem::copy_file(fixture.path(), erp());
  dir_.WriteIni("sqlite:erp.db", fixture.usuario(), fixture.senha());
  if (options.spool) std::filesystem::create_directory(dir_.path() + "/spool");
  server_ = StartHttpService(dir_.exe());
}

ErpService::~ErpService() = default;

std::vector<Resposta> ErpService::Chamar(const std::string& port_type,
                                         const std::vector<Chamada>& chamadas,
                                         const std::string& campos,
                                         const std::vector<std::string>& opcoes) const {
  // Calls ("Op", "{\"a\":1}") produce [["Op",{"a":1}]]. The arguments are inserted verbatim, so
  // they must already be JSON.
  std::string json = "[";
  for (size_t i = 0; i < chamadas.size(); ++i)
    json += (i ? ",[" : "[") + JsonTexto(chamadas[i].operacao) + "," + chamadas[i].argumentos + "]";
  json += "]";
  std::vector<std::string> args = {server_->url(), port_type, json, campos};
  args.insert(args.end(), opcoes.begin(), opcoes.end());
  const ProcessResult php = RunPhp("calls.php", args);
  if (php.exit_code != 0) throw std::runtime_error("php: " + php.err + php.out);
  std::vector<Resposta> out;
  std::istringstream lines(php.out);
  // Each line reads as codigo, mensagem, itens. The last field takes the rest of the line, tabs
  // included.
  for (std::string line; std::getline(lines, line);) {
    Resposta r;
    std::istringstream fields(line);
    std::getline(fields, r.codigo, '\t');
    std::getline(fields, r.mensagem, '\t');
    std::getline(fields, r.itens);
    out.push_back(r);
  }
  // A line count that differs from the number of calls means the script's output cannot be matched
  // to them.
  if (out.size() != chamadas.size()) throw std::runtime_error("php answered: " + php.out);
  return out;
}

void ErpService::Verificar(const std::string& port_type, const std::string& campos,
                           const std::vector<Caso>& casos,
                           const std::vector<std::string>& opcoes) const {
  std::vector<Chamada> chamadas;
  for (const Caso& c : casos) chamadas.push_back({c.operacao, c.argumentos});
  const std::vector<Resposta> respostas = Chamar(port_type, chamadas, campos, opcoes);
  for (size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(casos[i].operacao + casos[i].argumentos);
    // Codes are compared as text, and the trace names the case's operation and arguments in any
    // failure.
    EXPECT_EQ(respostas[i].codigo, std::to_string(casos[i].codigo)) << respostas[i].mensagem;
    EXPECT_EQ(respostas[i].itens, casos[i].itens);
  }
}

}  // namespace qk::testing
