#include "db/sqlite/sqlite_session.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/path_watch.h"
#include "db/ora_error.h"
#include "db/sqlite/decimal.h"
#include "db/sqlite/errors.h"
#include "db/sqlite/oracle_functions.h"
#include "db/sqlite/server_extensions.h"
#include "db/sqlite/translator.h"

namespace qk::db::sqlite {
namespace {

constexpr int kBusyTimeoutMs = 10000;

// Puts the file in WAL mode (files are made so, and keep it). While another
// process closes its last connection to the file it holds the file's lock to
// checkpoint, and SQLite answers a new connection's first read with "database
// is locked" at once instead of waiting: such a login waits here, within the
// busy timeout, instead of failing while a neighbour instance stops.
void EnsureWalMode(sqlite3* db) {
  constexpr auto kPause = std::chrono::milliseconds(5);
  for (auto waited = std::chrono::milliseconds(0);; waited += kPause) {
    const int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) != SQLITE_BUSY || waited.count() >= kBusyTimeoutMs) ThrowSqliteError(db, rc);
    std::this_thread::sleep_for(kPause);
  }
}
constexpr size_t kMaxCachedStatements = 128;

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// A prepared statement with what its runs need to know of it, asked of SQLite
// once instead of at every run.
class Prepared {
 public:
  explicit Prepared(sqlite3_stmt* st) : st_(st) {
    const int params = sqlite3_bind_parameter_count(st);
    params_.reserve(static_cast<size_t>(params));
    for (int i = 1; i <= params; ++i) {
      const char* name = sqlite3_bind_parameter_name(st, i);
      params_.emplace_back(name ? name + 1 : "");  // ":NAME", upper case
    }
    ReadColumns();
  }
  ~Prepared() { sqlite3_finalize(st_); }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  sqlite3_stmt* get() const { return st_; }
  // The bind names, without the colon, by parameter index - 1 ("" for "?").
  const std::vector<std::string>& params() const { return params_; }
  // The result's column names (upper case) and their stamp (see
  // Query::ColumnsSink).
  const std::vector<std::string>& columns() const { return columns_; }
  uint64_t stamp() const { return stamp_; }

  // SQLite prepares a statement again when the schema changed, and its
  // columns may change with it ("*"): they are read again once that happened.
  void Refresh() {
    if (sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0) != reprepared_) ReadColumns();
  }

 private:
  void ReadColumns() {
    static std::atomic<uint64_t> stamps{0};
    reprepared_ = sqlite3_stmt_status(st_, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int columns = sqlite3_column_count(st_);
    columns_.clear();
    columns_.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) columns_.push_back(UpperAscii(sqlite3_column_name(st_, c)));
    stamp_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  sqlite3_stmt* const st_;
  std::vector<std::string> params_;
  std::vector<std::string> columns_;
  uint64_t stamp_ = 0;
  int reprepared_ = 0;
};

// The state that a session and its queries share; a query outliving its
// session finds it closed.
struct Connection {
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  sqlite3* db = nullptr;
  bool auto_commit = true;
  bool explicit_transaction = false;
  std::unordered_map<std::string, std::unique_ptr<Prepared>> statements;
  // Changes whenever cached statements are finalized: a statement kept
  // outside the cache is good while this is what it was when taken.
  uint64_t statements_generation = 0;

  void Close() {
    ClearStatements();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    explicit_transaction = false;
  }

  void ClearStatements() {
    statements.clear();
    ++statements_generation;
  }

  sqlite3* Db() const {
    if (!db) throw EOraError(3114, "not connected to ORACLE");
    return db;
  }

  void Exec(const char* sql) {
    const int rc = sqlite3_exec(Db(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ThrowSqliteError(db, rc);
  }

  bool SqliteTransactionOpen() const { return db && !sqlite3_get_autocommit(db); }

  // With auto-commit off every statement runs inside a transaction that
  // stays open until Commit or Rollback.
  void BeforeStatement() {
    if (!auto_commit && !SqliteTransactionOpen()) Exec("BEGIN");
  }

  // A prepared statement for `sql`, from the cache; the caller resets it.
  Prepared& Prepare(const std::string& sql) {
    const auto it = statements.find(sql);
    if (it != statements.end()) return *it->second;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(Db(), sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      ThrowSqliteError(db, rc);
    }
    auto prepared = std::make_unique<Prepared>(st);
    if (statements.size() >= kMaxCachedStatements) ClearStatements();
    return *statements.emplace(sql, std::move(prepared)).first->second;
  }
};

// Every run binds each parameter of its statement, so the values bound last
// time need not be cleared.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* st) : st_(st) {}
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;
  ~StatementReset() { sqlite3_reset(st_); }

 private:
  sqlite3_stmt* st_;
};

void BindValue(sqlite3_stmt* st, int index, const Value& v) {
  switch (v.index()) {
    case 0:
      sqlite3_bind_null(st, index);
      break;
    case 1:
      sqlite3_bind_int64(st, index, std::get<int64_t>(v));
      break;
    case 2:
      sqlite3_bind_double(st, index, std::get<double>(v));
      break;
    case 3: {
      const std::string& s = std::get<std::string>(v);
      if (s.empty()) {
        sqlite3_bind_null(st, index);
      } else {
        sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
      break;
    }
    default: {
      const std::string s = format_sql_datetime(std::get<DateTime>(v));
      sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
}

// Reads column `col` of the current row into `out`, reusing the room of the
// text it held (rows are read into the same values one after another).
void ReadColumn(sqlite3_stmt* st, int col, Value& out) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      out = static_cast<int64_t>(sqlite3_column_int64(st, col));
      return;
    case SQLITE_FLOAT:
      out = AsDecimal15(sqlite3_column_double(st, col));
      return;
    case SQLITE_NULL:
      out = Value{};
      return;
    default: {
      const auto* text = static_cast<const char*>(sqlite3_column_blob(st, col));
      const auto n = static_cast<size_t>(sqlite3_column_bytes(st, col));
      if (n == 0) {
        out = Value{};  // Oracle has no empty text
      } else if (auto* s = std::get_if<std::string>(&out)) {
        s->assign(text, n);
      } else {
        out.emplace<std::string>(text, n);
      }
    }
  }
}

// Runs one prepared statement of `conn` with the query's binds; rows go to
// `row`, one at a time, after `columns` has had the column names.
void RunSqlEach(Connection& conn, Prepared& prepared, const std::map<std::string, Bind>& binds,
                const Query::ColumnsSink* columns_sink, const Query::RowSink* row_sink,
                int64_t* affected) {
  sqlite3_stmt* const st = prepared.get();
  StatementReset reset(st);
  const std::vector<std::string>& params = prepared.params();
  for (size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const auto it = params[i].empty() ? binds.end() : binds.find(params[i]);
    if (it != binds.end()) {
      BindValue(st, index, it->second.value);
    } else {
      sqlite3_bind_null(st, index);  // never set: NULL
    }
  }
  int rc = sqlite3_step(st);
  // The first step prepares the statement again if the schema changed.
  prepared.Refresh();
  const std::vector<std::string>& names = prepared.columns();
  const size_t columns = names.size();
  const bool rows = row_sink && columns > 0;
  if (rows) (*columns_sink)(names, prepared.stamp());
  // The row read, whose room the sink may swap for the room of a row it held
  // before: kept for the thread's next statement. Each row fills every column
  // before it goes to the sink, so a statement run from within the sink may
  // use it meanwhile.
  thread_local std::vector<Value> row;
  for (;; rc = sqlite3_step(st)) {
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) ThrowSqliteError(conn.db, rc);
    if (rows) {
      row.resize(columns);
      for (size_t c = 0; c < columns; ++c) ReadColumn(st, static_cast<int>(c), row[c]);
      (*row_sink)(row);
    }
  }
  *affected = columns > 0 ? 0 : sqlite3_changes64(conn.db);
}

// The same, holding the rows in `out`.
void RunSql(Connection& conn, Prepared& prepared, const std::map<std::string, Bind>& binds,
            ResultSet* out, int64_t* affected) {
  if (!out) {
    RunSqlEach(conn, prepared, binds, nullptr, nullptr, affected);
    return;
  }
  out->columns.clear();
  out->rows.clear();
  const auto take_columns = [out](const std::vector<std::string>& names, uint64_t) {
    out->columns = names;
  };
  const auto take_row = [out](std::vector<Value>& values) {
    out->rows.push_back(std::move(values));
  };
  const Query::ColumnsSink columns(take_columns);
  const Query::RowSink row(take_row);
  RunSqlEach(conn, prepared, binds, &columns, &row, affected);
}

// The procedure a block calls by `name`, as Oracle finds it: one the ERP
// provides and this database has installed.
const Procedure& FindProcedure(Connection& conn, const std::string& name) {
  const ServerExtensions& ext = GetServerExtensions();
  const auto proc = ext.procedures.find(name);
  if (proc == ext.procedures.end() ||
      (ext.procedure_installed && !ext.procedure_installed(conn.Db(), name))) {
    throw EOraError(6550,
                    "line 1, column 7:\nPLS-00201: identifier '" + name + "' must be declared");
  }
  return proc->second;
}

// A PL/SQL block: its steps run all or nothing, like one Oracle statement.
// Outside a transaction the block takes the write lock when it starts
// (waiting up to the busy timeout for another writer), so that parallel
// blocks queue as they do on Oracle: a deferred transaction that read first
// could not take the lock later while another session writes, and would fail
// at once instead of waiting.
void RunBlock(Connection& conn, const Translation& t, std::map<std::string, Bind>& binds,
              int64_t* affected) {
  const bool own_transaction = !conn.SqliteTransactionOpen();
  conn.Exec(own_transaction ? "BEGIN IMMEDIATE" : "SAVEPOINT qk_block");
  try {
    for (const BlockStep& step : t.steps) {
      if (step.procedure.empty()) {
        int64_t n = 0;
        RunSql(conn, conn.Prepare(step.sql), binds, nullptr, &n);
        continue;
      }
      const Procedure& proc = FindProcedure(conn, step.procedure);
      std::vector<Value> args;
      for (const CallArgument& a : step.arguments) {
        if (a.bind.empty()) {
          args.push_back(a.literal);
          continue;
        }
        const auto it = binds.find(a.bind);
        const bool readable = it != binds.end() && it->second.direction != BindDirection::Out;
        args.push_back(readable ? it->second.value : Value{});
      }
      try {
        proc(conn.Db(), args);
      } catch (const EOraError&) {
        throw;
      } catch (const std::exception& e) {
        throw EOraError(20000, e.what());
      }
      for (size_t k = 0; k < step.arguments.size() && k < args.size(); ++k) {
        const auto it = binds.find(step.arguments[k].bind);
        if (it != binds.end() && it->second.direction != BindDirection::In) {
          it->second.value = args[k];
        }
      }
    }
  } catch (...) {
    sqlite3_exec(conn.db, own_transaction ? "ROLLBACK" : "ROLLBACK TO qk_block; RELEASE qk_block",
                 nullptr, nullptr, nullptr);
    throw;
  }
  conn.Exec(own_transaction ? "COMMIT" : "RELEASE qk_block");
  *affected = 1;
}

class SqliteQuery final : public Query {
 public:
  explicit SqliteQuery(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}

  bool On(const Connection* conn) const { return conn_.get() == conn; }

 protected:
  void Run(const std::string& sql, std::map<std::string, Bind>& binds, ResultSet* out,
           int64_t* affected) override {
    Connection& conn = *conn_;
    conn.Db();
    const Translation& t = TranslationOf(sql);
    switch (t.kind) {
      case Translation::Kind::NoOp:
        *affected = 0;
        return;
      case Translation::Kind::Block:
        conn.BeforeStatement();
        RunBlock(conn, t, binds, affected);
        return;
      case Translation::Kind::Sql:
        conn.BeforeStatement();
        RunSql(conn, Statement(conn), binds, out, affected);
        return;
    }
  }

  void RunEach(const std::string& sql, std::map<std::string, Bind>& binds,
               const ColumnsSink& columns, const RowSink& row) override {
    Connection& conn = *conn_;
    conn.Db();
    if (TranslationOf(sql).kind != Translation::Kind::Sql) {
      Query::RunEach(sql, binds, columns, row);
      return;
    }
    conn.BeforeStatement();
    int64_t affected = 0;
    RunSqlEach(conn, Statement(conn), binds, &columns, &row, &affected);
  }

  // The translation is prepared (every table, column and function it names
  // must exist), never stepped; a block's procedures must be installed.
  void DescribeOnly(const std::string& sql, const std::map<std::string, Bind>&) override {
    Connection& conn = *conn_;
    conn.Db();
    const std::shared_ptr<const Translation> t = Translate(sql);
    if (t->kind == Translation::Kind::Sql) conn.Prepare(t->sql);
    for (const BlockStep& step : t->steps) {
      if (step.procedure.empty()) {
        conn.Prepare(step.sql);
      } else {
        FindProcedure(conn, step.procedure);
      }
    }
  }

 private:
  // The translation of `sql`, kept while the query runs the same text (as a
  // query reused for the same statement call after call does).
  const Translation& TranslationOf(const std::string& sql) {
    if (!translation_ || sql != translated_from_) {
      translation_ = Translate(sql);
      translated_from_ = sql;
      statement_ = nullptr;
    }
    return *translation_;
  }

  // The prepared statement of the current translation, taken from the
  // connection's cache and kept while the cache keeps it.
  Prepared& Statement(Connection& conn) {
    if (!statement_ || statement_generation_ != conn.statements_generation) {
      statement_ = &conn.Prepare(translation_->sql);
      statement_generation_ = conn.statements_generation;
    }
    return *statement_;
  }

  std::shared_ptr<Connection> conn_;
  std::string translated_from_;
  std::shared_ptr<const Translation> translation_;
  Prepared* statement_ = nullptr;
  uint64_t statement_generation_ = 0;
};

class SqliteSession : public Session {
 public:
  SqliteSession(std::string server, std::string base_dir)
      : server_(std::move(server)), base_dir_(std::move(base_dir)),
        conn_(std::make_shared<Connection>()) {}
  ~SqliteSession() override { Disconnect(); }

  void Connect(const std::string& user, const std::string& password,
               const std::string& server) override {
    Disconnect();
    const std::string path = DatabasePath(server.empty() ? server_ : server, base_dir_);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      throw EOraError(12154, "TNS:could not resolve the connect identifier specified "
                             "(no embedded ERP database at " + path + ")");
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    conn_->db = db;  // closed by Disconnect on every failure below
    try {
      if (rc != SQLITE_OK) ThrowSqliteError(db, rc);
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      EnsureWalMode(db);
      conn_->Exec("PRAGMA case_sensitive_like=ON");  // LIKE compares as Oracle does
      RegisterOracleFunctions(db);
      const ServerExtensions& ext = GetServerExtensions();
      if (ext.install_functions) ext.install_functions(db);
      if (ext.authenticate) ext.authenticate(db, user, password);
    } catch (...) {
      conn_->Close();
      throw;
    }
    conn_->auto_commit = auto_commit_;
    path_ = path;
    identity_ = FileIdentity(path);
  }

  void Disconnect() override {
    if (!conn_->db) return;
    if (conn_->SqliteTransactionOpen()) {
      sqlite3_exec(conn_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    spare_.reset();
    conn_->Close();
    // Queries of the old connection keep the closed state; a new connect
    // starts a new one.
    conn_ = std::make_shared<Connection>();
    conn_->auto_commit = auto_commit_;
  }

  bool Connected() const override { return conn_->db != nullptr; }

  // A database file replaced under a running service (a restore, a fresh
  // copy) is another database: a session on the old file must not serve.
  bool Reusable(std::chrono::steady_clock::duration) override {
    return Connected() && identity_ && FileIdentity(path_) == identity_;
  }

  void SetAutoCommit(bool on) override {
    if (on && !auto_commit_ && !conn_->explicit_transaction && conn_->SqliteTransactionOpen()) {
      conn_->Exec("COMMIT");
    }
    auto_commit_ = on;
    conn_->auto_commit = on;
  }

  bool InTransaction() const override {
    return conn_->db && (conn_->explicit_transaction || !conn_->auto_commit);
  }

  // Explicit transactions take the write lock at once, so that what they
  // read stays theirs until they commit (as Oracle's row locks would).
  void StartTransaction() override {
    if (conn_->explicit_transaction) throw EOraError(1453, "SET TRANSACTION must be first statement of transaction");
    if (!conn_->SqliteTransactionOpen()) conn_->Exec("BEGIN IMMEDIATE");
    conn_->explicit_transaction = true;
  }

  void Commit() override {
    if (conn_->SqliteTransactionOpen()) conn_->Exec("COMMIT");
    conn_->explicit_transaction = false;
  }

  void Rollback() override {
    if (conn_->SqliteTransactionOpen()) conn_->Exec("ROLLBACK");
    conn_->explicit_transaction = false;
  }

  std::unique_ptr<Query> CreateQuery() override {
    if (spare_) return std::move(spare_);
    return std::make_unique<SqliteQuery>(conn_);
  }

  // One query is kept: a call mostly runs its statements one after another.
  void Recycle(std::unique_ptr<Query> query) override {
    if (spare_ || !query || typeid(*query) != typeid(SqliteQuery)) return;
    auto* own = static_cast<SqliteQuery*>(query.get());
    if (!own->On(conn_.get())) return;
    own->Reset();
    spare_.reset(static_cast<SqliteQuery*>(query.release()));
  }

 private:
  // Device and inode of the file at `path`, or nullopt when there is none.
  static std::optional<std::pair<uint64_t, uint64_t>> FileIdentity(const std::string& path) {
    return PathWatch::Shared().Identity(path);
  }

  std::string path_;
  std::optional<std::pair<uint64_t, uint64_t>> identity_;
  std::string server_;
  std::string base_dir_;
  bool auto_commit_ = true;
  std::shared_ptr<Connection> conn_;
  std::unique_ptr<SqliteQuery> spare_;  // of conn_, reset
};

}  // namespace

std::string DatabasePath(const std::string& server, const std::string& base_dir) {
  std::string path = server;
  if (path.size() >= 7 && UpperAscii(path.substr(0, 7)) == "SQLITE:") path = path.substr(7);
  if (path.empty()) {
    throw EOraError(12154, "TNS:could not resolve the connect identifier specified (no database path)");
  }
  const std::filesystem::path p(path);
  if (p.is_absolute() || base_dir.empty()) return p.string();
  return (std::filesystem::path(base_dir) / p).string();
}

std::unique_ptr<Session> CreateSqliteSession(const std::string& server,
                                             const std::string& base_dir) {
  return std::make_unique<SqliteSession>(server, base_dir);
}

}  // namespace qk::db::sqlite
