/*
 * Runs OCI statements against a SQLite database file through the embedded ERP's Oracle-to-SQLite
 * translator. Logon opens the file and installs Oracle functions and server extensions. Execute
 * reads the binds, handles ALTER SESSION itself, translates the SQL and runs it as a query, DML or
 * a PL/SQL block of SQL steps and procedure calls inside a statement savepoint. Queries are read
 * in full into stmt.rows and described from them, then Fetch copies rows into the defines.
 * Prepared statements are cached per session by SQL text, and embedded-ERP and SQLite errors
 * become Failure through Guard.
 */
#include "engine.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "convert.h"
#include "db/ora_error.h"
#include "db/sqlite/errors.h"
#include "db/sqlite/oracle_functions.h"
#include "db/sqlite/translator.h"
#include "embedded_erp/server_side.h"
#include "number.h"
#include "placeholders.h"
#include "session_nls.h"
#include "platform/file.h"

namespace oci_sqlite {

// ASCII upper-casing byte by byte; the unsigned cast keeps bytes above 127 valid for toupper, and
// the length never changes, which AlterSession relies on.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

namespace {

using qk::db::EOraError;
using qk::db::Value;
namespace sq = qk::db::sqlite;

// Built once on first use under the language's thread-safe static initialization, and handed to
// SetServerExtensions in that same step.
const sq::ServerExtensions& Extensions() {
  static const sq::ServerExtensions extensions = [] {
    sq::ServerExtensions e = qk::embedded_erp::MakeServerExtensions();
    sq::SetServerExtensions(e);
    return e;
  }();
  return extensions;
}

// Runs `body`, turning the embedded ERP's errors into Failure.
template <typename F>
auto Guard(F&& body) -> decltype(body()) {
  // Failure passes through unchanged; an EOraError keeps its code with the formatted code prefix
  // cut from its text so the message is not prefixed twice; any other std::exception becomes
  // ORA-20000.
  try {
    return body();
  } catch (const EOraError& e) {
    std::string text = e.what();
    const std::string prefix = EOraError::format(e.code(), "");
    // Only a leading prefix is cut; text that does not start with it is kept whole.
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    throw Failure{e.code(), text};
  } catch (const Failure&) {
    throw;
  } catch (const std::exception& e) {
    throw Failure{20000, e.what()};
  }
}

void Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  // The error is raised inside Guard so it arrives as a Failure; the lambda's int return type only
  // gives Guard a type to deduce.
  if (rc != SQLITE_OK) Guard([&]() -> int { sq::ThrowSqliteError(db, rc); });
}

void ClearStatements(Session& s) {
  for (auto& [sql, st] : s.statements) sqlite3_finalize(st);
  s.statements.clear();
}

// Returns the cached statement for identical SQL text, so every user must reset it afterwards (see
// Reset).
sqlite3_stmt* Prepare(Session& s, const std::string& sql) {
  const auto it = s.statements.find(sql);
  if (it != s.statements.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(s.db, sql.c_str(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    const std::string msg = sqlite3_errmsg(s.db);
    // SQLite reports an unknown function as "no such function: NAME", and 18 is that prefix's
    // length; the first "__" becomes ".", so "PKG__FN" is reported as "PKG.FN" in ORA-00904.
    if (msg.rfind("no such function: ", 0) == 0) {
      std::string name = msg.substr(18);
      const size_t dot = name.find("__");
      if (dot != std::string::npos) name.replace(dot, 2, ".");
      Fail(904, "\"" + name + "\": invalid identifier");
    }
    Guard([&]() -> int { sq::ThrowSqliteError(s.db, rc); });
  }
  // At 128 entries the whole cache is finalized and emptied before the new statement goes in,
  // bounding the number of open statements.
  if (s.statements.size() >= 128) ClearStatements(s);
  s.statements.emplace(sql, st);
  return st;
}

// Resets a cached statement and clears its bindings when the scope ends, also on exception, so the
// next use of the same SQL starts with no pending row and every parameter NULL.
class Reset {
 public:
  explicit Reset(sqlite3_stmt* st) : st_(st) {}
  ~Reset() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  Reset(const Reset&) = delete;
  Reset& operator=(const Reset&) = delete;

 private:
  sqlite3_stmt* st_;
};

void BindCell(sqlite3_stmt* st, int i, const Cell& c) {
  switch (c.type) {
    case SQLITE_INTEGER:
      sqlite3_bind_int64(st, i, c.integer);
      break;
    case SQLITE_FLOAT:
      sqlite3_bind_double(st, i, c.real);
      break;
    case SQLITE_TEXT:
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Cell may go away before the statement
      // steps.
      sqlite3_bind_text(st, i, c.bytes.data(), static_cast<int>(c.bytes.size()), SQLITE_TRANSIENT);
      break;
    case SQLITE_BLOB:
      sqlite3_bind_blob(st, i, c.bytes.data(), static_cast<int>(c.bytes.size()), SQLITE_TRANSIENT);
      break;
    // Any other type, NULL included, binds NULL.
    default:
      sqlite3_bind_null(st, i);
  }
}

Cell ColumnCell(sqlite3_stmt* st, int col) {
  Cell c;
  c.type = sqlite3_column_type(st, col);
  switch (c.type) {
    case SQLITE_INTEGER:
      c.integer = sqlite3_column_int64(st, col);
      break;
    case SQLITE_FLOAT:
      c.real = sqlite3_column_double(st, col);
      break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      // sqlite3_column_blob gives null for a zero-length value, hence the empty-buffer fallback;
      // an empty BLOB stays a BLOB with no bytes.
      const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
      c.bytes.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
      if (c.type == SQLITE_TEXT && c.bytes.empty()) c.type = SQLITE_NULL;  // no empty text
      break;
    }
    default:
      break;
  }
  return c;
}

using BindValues = std::map<std::string, Cell>;

// SQLite keeps the prefix character in parameter names, so ":ID" is looked up as "ID"; unnamed
// parameters and names with no value stay unbound, which after Reset means NULL.
void BindAll(sqlite3_stmt* st, const BindValues& binds) {
  const int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* name = sqlite3_bind_parameter_name(st, i);
    if (!name) continue;
    const auto it = binds.find(name + 1);
    if (it != binds.end()) BindCell(st, i, it->second);
  }
}

// "NUMBER(20,6)" → 20, 6; "VARCHAR2(50)" → 50.
std::pair<int, int> Sizes(const std::string& decl) {
  // Without parentheses both sizes are -1, and a missing second number leaves scale at -1, so
  // "VARCHAR2(50)" gives 50 and -1.
  const size_t open = decl.find('(');
  if (open == std::string::npos) return {-1, -1};
  int a = -1, b = -1;
  std::sscanf(decl.c_str() + open + 1, "%d , %d", &a, &b);
  return {a, b};
}

// The describe of a column: from its declared type when it is a table's
// column, else from the values it holds (as the type of an expression).
ColumnInfo DescribeColumn(sqlite3_stmt* st, int col, const std::vector<std::vector<Cell>>& rows) {
  ColumnInfo c;
  c.name = Upper(sqlite3_column_name(st, col));
  const char* raw = sqlite3_column_decltype(st, col);
  const std::string decl = raw ? Upper(raw) : "";
  const auto [a, b] = Sizes(decl);
  auto number = [&](int precision, int scale) {
    c.type = kSqltNum;
    c.size = 22;
    c.precision = static_cast<int16_t>(precision);
    c.scale = static_cast<int8_t>(scale);
  };
  auto text = [&](uint16_t type, int size) {
    c.type = type;
    c.size = static_cast<uint16_t>(size);
    c.char_size = static_cast<uint16_t>(size);
  };
  // NUMBER without precision gets precision 0 and scale -127, the same describe as a numeric
  // expression; "NUMBER(10)" gets scale 0.
  if (decl.rfind("NUMBER", 0) == 0) {
    if (a < 0)
      number(0, -127);
    else
      number(a, b < 0 ? 0 : b);
  } else if (decl == "INTEGER") {
    // INTEGER describes as NUMBER(38,0).
    number(38, 0);
  } else if (decl.rfind("VARCHAR", 0) == 0 || decl.rfind("NVARCHAR", 0) == 0) {
    // VARCHAR without a length defaults to 4000 and CHAR to 1.
    text(kSqltChr, a < 0 ? 4000 : a);
  } else if (decl.rfind("CHAR", 0) == 0 || decl.rfind("NCHAR", 0) == 0) {
    text(kSqltAfc, a < 0 ? 1 : a);
  } else if (decl == "DATE") {
    c.type = kSqltDat;
    c.size = 7;
  } else if (decl.rfind("TIMESTAMP", 0) == 0) {
    c.type = kSqltTimestamp;
    c.size = 11;
    c.scale = static_cast<int8_t>(a < 0 ? 6 : a);
  } else if (decl == "CLOB") {
    c.type = kSqltClob;
    c.size = 4000;
  } else if (decl == "BLOB") {
    c.type = kSqltBlob;
    c.size = 4000;
  } else if (decl.rfind("RAW", 0) == 0) {
    c.type = kSqltBin;
    c.size = static_cast<uint16_t>(a < 0 ? 2000 : a);
  } else if (decl == "LONG RAW") {
    c.type = kSqltLbi;
    c.size = 0;
  } else if (decl == "LONG") {
    c.type = kSqltLng;
    c.size = 0;
  } else {
    // An expression: typed by its first value.
    const Cell* first = nullptr;
    bool long_text = false;
    // Every non-NULL value is scanned: the first fixes the type, but a text value over 4000 bytes
    // anywhere turns a text column into a CLOB. With no non-NULL value, as in a describe-only run
    // where rows is empty, the column describes as VARCHAR of 4000.
    for (const auto& row : rows) {
      const Cell& v = row[static_cast<size_t>(col)];
      if (v.type == SQLITE_NULL) continue;
      if (!first) first = &v;
      if (v.type == SQLITE_TEXT && v.bytes.size() > 4000) long_text = true;
    }
    if (first && (first->type == SQLITE_INTEGER || first->type == SQLITE_FLOAT)) {
      number(0, -127);
    } else if (first && first->type == SQLITE_BLOB) {
      c.type = kSqltBin;
      c.size = 2000;
    } else if (long_text) {
      c.type = kSqltClob;
      c.size = 4000;
    } else if (first && first->bytes.size() == 19 && ParseStoredDate(first->bytes)) {
      c.type = kSqltDat;
      c.size = 7;
    } else {
      text(kSqltChr, 4000);
    }
  }
  return c;
}

// Reads every row before describing, so expression columns are typed from their values; in
// describe-only mode nothing is bound or stepped.
void RunSelect(Session& s, Stmt& stmt, const std::string& sql, const BindValues& binds,
               bool describe_only) {
  sqlite3_stmt* st = Prepare(s, sql);
  Reset reset(st);
  stmt.rows.clear();
  if (!describe_only) {
    BindAll(st, binds);
    const int n = sqlite3_column_count(st);
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) Guard([&]() -> int { sq::ThrowSqliteError(s.db, rc); });
      std::vector<Cell> row;
      row.reserve(static_cast<size_t>(n));
      for (int c = 0; c < n; ++c) row.push_back(ColumnCell(st, c));
      stmt.rows.push_back(std::move(row));
    }
  }
  stmt.columns.clear();
  for (int c = 0; c < sqlite3_column_count(st); ++c)
    stmt.columns.push_back(DescribeColumn(st, c, stmt.rows));
}

// Steps to completion, discarding any rows, and returns the change count SQLite keeps for the last
// completed insert, update or delete.
uint64_t RunDml(Session& s, const std::string& sql, const BindValues& binds) {
  sqlite3_stmt* st = Prepare(s, sql);
  Reset reset(st);
  BindAll(st, binds);
  for (;;) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) Guard([&]() -> int { sq::ThrowSqliteError(s.db, rc); });
  }
  return static_cast<uint64_t>(sqlite3_changes64(s.db));
}

// NULL and any other type map to an empty Value.
Value ValueOf(const Cell& c) {
  switch (c.type) {
    case SQLITE_INTEGER:
      return c.integer;
    case SQLITE_FLOAT:
      return c.real;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
      return c.bytes;
    default:
      return Value{};
  }
}

// An empty string comes back as a NULL cell and a DateTime as SQL datetime text; any other
// alternative also gives a NULL cell.
Cell CellOf(const Value& v) {
  Cell c;
  if (const auto* i = std::get_if<int64_t>(&v)) {
    c.type = SQLITE_INTEGER;
    c.integer = *i;
  } else if (const auto* d = std::get_if<double>(&v)) {
    c.type = SQLITE_FLOAT;
    c.real = *d;
  } else if (const auto* s = std::get_if<std::string>(&v)) {
    if (!s->empty()) {
      c.type = SQLITE_TEXT;
      c.bytes = *s;
    }
  } else if (const auto* t = std::get_if<qk::DateTime>(&v)) {
    c.type = SQLITE_TEXT;
    c.bytes = qk::format_sql_datetime(*t);
  }
  return c;
}

// Exact field-wise comparison: a cell is unchanged only when its type and every payload field
// match.
bool SameCell(const Cell& a, const Cell& b) {
  return a.type == b.type && a.integer == b.integer && a.real == b.real && a.bytes == b.bytes;
}

// A PL/SQL block's steps; the binds a procedure wrote come back in `binds`.
void RunBlock(Session& s, const sq::Translation& t, BindValues& binds, bool describe_only) {
  const auto& procedures = Extensions().procedures;
  // Steps run in order against the shared binds. Plain SQL steps run as DML with all binds, or are
  // only prepared when describing; a procedure step must exist in the extensions and, when a check
  // is installed, in the database, else PLS-00201 under ORA-06550.
  for (const sq::BlockStep& step : t.steps) {
    if (step.procedure.empty()) {
      if (describe_only) {
        Prepare(s, step.sql);
      } else {
        RunDml(s, step.sql, binds);
      }
      continue;
    }
    const auto proc = procedures.find(step.procedure);
    const auto& installed = Extensions().procedure_installed;
    if (proc == procedures.end() || (installed && !installed(s.db, step.procedure))) {
      Fail(6550, "line 1, column 7:\nPLS-00201: identifier '" + step.procedure +
                     "' must be declared\nORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
    }
    if (describe_only) continue;
    std::vector<Value> args;
    // Each argument is a literal or a bind's value; a bind with no value passes an empty Value.
    for (const sq::CallArgument& a : step.arguments) {
      if (a.bind.empty()) {
        args.push_back(a.literal);
        continue;
      }
      const auto it = binds.find(a.bind);
      args.push_back(it == binds.end() ? Value{} : ValueOf(it->second));
    }
    // Errors from the procedure other than EOraError are raised again as ORA-20000 EOraError,
    // which Guard turns into a Failure.
    Guard([&] {
      try {
        proc->second(s.db, args);
      } catch (const EOraError&) {
        throw;
      } catch (const std::exception& e) {
        throw EOraError(20000, e.what());
      }
    });
    // After the call args is read back, and each bind argument whose value differs from the stored
    // cell replaces it, so later steps see values written by earlier procedures.
    for (size_t k = 0; k < step.arguments.size() && k < args.size(); ++k) {
      if (step.arguments[k].bind.empty()) continue;
      const Cell out = CellOf(args[k]);
      Cell& slot = binds[step.arguments[k].bind];
      if (!SameCell(out, slot)) slot = out;
    }
  }
}

// ALTER SESSION SET NLS_…: the settings that change how values cross as text.
void AlterSession(Session& s, const std::string& sql) {
  // Keys are searched in u but the quoted value is taken from sql, which works because Upper keeps
  // every byte's position; the value's own case is kept.
  const std::string u = Upper(sql);
  auto quoted = [&](const char* key) -> std::optional<std::string> {
    const size_t at = u.find(key);
    if (at == std::string::npos) return std::nullopt;
    const size_t open = sql.find('\'', at);
    const size_t close = open == std::string::npos ? open : sql.find('\'', open + 1);
    if (close == std::string::npos) Fail(922, "missing or invalid option");
    return sql.substr(open + 1, close - open - 1);
  };
  // Needs exactly two different characters, decimal then group: ',.' sets decimal ',' and group
  // '.'; anything else raises ORA-12705.
  if (const auto chars = quoted("NLS_NUMERIC_CHARACTERS")) {
    if (chars->size() != 2 || (*chars)[0] == (*chars)[1])
      Fail(12705, "Cannot access NLS data files or invalid environment specified");
    s.nls.decimal = (*chars)[0];
    s.nls.group = (*chars)[1];
  }
  // The date format is stored upper-cased; FormatDate matches its elements case-insensitively.
  if (const auto fmt = quoted("NLS_DATE_FORMAT")) s.nls.date_format = Upper(*fmt);
  AlterSessionNls(s, sql);
}

// The session's NLS defaults come from NLS_LANG's territory, as a client's do.
Nls DefaultNls() {
  Nls nls;
  const char* lang = std::getenv("NLS_LANG");
  const std::string l = lang ? Upper(lang) : "";
  // A listed territory anywhere in NLS_LANG, as in "AMERICAN_BRAZIL.AL32UTF8", switches to comma
  // decimal, dot grouping and DD/MM/RR dates; otherwise Nls's defaults stay.
  for (const char* comma_territory :
       {"_BRAZIL", "_GERMANY", "_FRANCE", "_ITALY", "_SPAIN", "_PORTUGAL", "_ARGENTINA"}) {
    if (l.find(comma_territory) != std::string::npos) {
      nls.decimal = ',';
      nls.group = '.';
      nls.date_format = "DD/MM/RR";
    }
  }
  return nls;
}

// Anything but a SELECT counts as writing, and so does SELECT ... FOR UPDATE, so both open a
// transaction in Execute.
bool WritesData(const Stmt& stmt) {
  if (stmt.stmt_type != kStmtSelect) return true;
  return Upper(stmt.sql).find("FOR UPDATE") != std::string::npos;
}

}  // namespace

// A relative connect string is taken relative to the running executable's directory, read from
// /proc/self/exe; when that link cannot be read the path stays relative to the working directory.
std::string ResolveDatabase(const std::string& connect) {
  std::filesystem::path p(connect);
  if (p.is_relative()) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) p = exe.parent_path() / p;
  }
  return p.string();
}

Session::~Session() {
  if (db) Logoff(*this);
}

// Any existing connection is closed first. The file is opened read-write without create, so a
// missing database fails with ORA-12154, and any failure during setup closes the handle before
// rethrowing.
void Logon(Server& server, Session& session) {
  if (session.db) Logoff(session);
  Guard([&] {
    const sq::ServerExtensions& ext = Extensions();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(server.path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
      if (rc != SQLITE_OK) Fail(12154, "TNS:could not resolve the connect identifier specified");
      sqlite3_extended_result_codes(db, 1);
      // A busy connection waits up to 10 seconds for another connection's lock; WAL lets readers
      // continue while a writer holds it.
      sqlite3_busy_timeout(db, 10000);
      sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      sqlite3_exec(db, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr);
      sq::RegisterOracleFunctions(db);
      if (ext.install_functions) ext.install_functions(db);
      if (ext.authenticate) ext.authenticate(db, session.user, session.password);
    } catch (...) {
      sqlite3_close_v2(db);
      throw;
    }
    session.db = db;
    qk::platform::FileInfo info;
    // The inode is kept so CheckServerRestarted can tell when the database file was replaced; it
    // is 0 when stat fails.
    session.inode = qk::platform::StatFile(server.path, &info) == 0 ? info.inode : 0;
    session.nls = DefaultNls();
    StartSessionNls(session);
    session.transaction = false;
  });
}

// Cached statements are finalized even without a connection; an open transaction is committed, not
// rolled back, when the session ends.
void Logoff(Session& session) {
  ClearStatements(session);
  if (!session.db) return;
  if (!sqlite3_get_autocommit(session.db))
    sqlite3_exec(session.db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(session.db);
  session.db = nullptr;
}

// Reports ORA-03113 and marks the server dead when the database file is gone or has an inode
// different from the one seen at logon.
void CheckServerRestarted(Svc& svc) {
  if (!svc.server || !svc.session || !svc.session->db) return;
  qk::platform::FileInfo info;
  const bool gone = qk::platform::StatFile(svc.server->path, &info) != 0;
  if (gone || info.inode != svc.session->inode) {
    svc.server->dead = true;
    Fail(3113);
  }
}

// Clears the statement's state first, so a failed execute leaves no rows from an earlier run.
// Binds are read before anything runs, ALTER SESSION is handled without SQLite, and only then is
// the SQL translated.
void Execute(Svc& svc, Stmt& stmt, uint32_t iters, uint32_t mode) {
  Session& s = *svc.session;
  const bool describe_only = (mode & kDescribeOnly) != 0;
  const bool select = stmt.stmt_type == kStmtSelect;
  stmt.executed = false;
  stmt.described = false;
  stmt.nls = s.nls;
  stmt.rows.clear();
  stmt.next_row = 0;
  stmt.row_count = 0;
  stmt.rows_fetched = 0;
  // A non-query needs at least one iteration (ORA-24333), and more than one (array DML) raises
  // ORA-03001.
  if (!describe_only && !select && iters == 0) Fail(24333);
  if (!describe_only && iters > 1 && !select) Fail(3001, "unimplemented feature (array DML)");

  BindValues binds;
  if (!describe_only) {
    // Each placeholder needs a bind of the same name (ORA-01008); when several binds share a name
    // the last one is used.
    for (const std::string& name : stmt.placeholders) {
      BindHandle* bound = nullptr;
      for (const auto& b : stmt.binds)
        if (b->name == name) bound = b.get();
      if (!bound) Fail(1008);
      binds[name] = ReadBind(*bound, s.nls);
    }
  }
  if (stmt.stmt_type == kStmtAlter && Upper(stmt.sql).find("SESSION") != std::string::npos) {
    if (!describe_only) AlterSession(s, stmt.sql);
    stmt.executed = true;
    return;
  }
  const std::shared_ptr<const sq::Translation> t = Guard([&] { return sq::Translate(stmt.sql); });
  if (t->kind == sq::Translation::Kind::NoOp) {
    stmt.executed = true;
    return;
  }
  // Describe-only prepares or describes without running anything; a block's procedures are only
  // checked to exist.
  if (describe_only) {
    if (t->kind == sq::Translation::Kind::Block) {
      RunBlock(s, *t, binds, true);
    } else if (select) {
      RunSelect(s, stmt, t->sql, binds, true);
    } else {
      Prepare(s, t->sql);
    }
    stmt.described = select;
    return;
  }

  // Each statement is atomic; the first change opens the transaction, which
  // holds the write lock until commit or rollback, as row locks would.
  sqlite3* db = s.db;
  bool began = false;
  // BEGIN IMMEDIATE takes the write lock at once; began marks that this statement opened the
  // transaction, so only it rolls the whole transaction back on failure.
  if (WritesData(stmt) && sqlite3_get_autocommit(db)) {
    Exec(db, "BEGIN IMMEDIATE");
    began = true;
  }
  const bool in_txn = !sqlite3_get_autocommit(db);
  // The savepoint limits a failure to this statement: its own changes are undone while earlier
  // work in the transaction stays.
  if (in_txn) Exec(db, "SAVEPOINT oci_statement");
  try {
    if (t->kind == sq::Translation::Kind::Block) {
      // The block runs on a copy so each bind can be compared with its value from before the
      // block; only changed values are written back.
      BindValues after = binds;
      RunBlock(s, *t, after, false);
      // Out values go back only when every one fits its buffer.
      for (const auto& b : stmt.binds) {
        const auto it = after.find(b->name);
        if (it != after.end() && !SameCell(it->second, binds[b->name]))
          WriteBind(it->second, *b, s.nls);
      }
      stmt.row_count = 1;
    } else if (select) {
      RunSelect(s, stmt, t->sql, binds, false);
      stmt.described = true;
    } else {
      stmt.row_count = RunDml(s, t->sql, binds);
    }
  } catch (...) {
    if (in_txn)
      sqlite3_exec(db, "ROLLBACK TO oci_statement; RELEASE oci_statement", nullptr, nullptr,
                   nullptr);
    if (began) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  if (in_txn) Exec(db, "RELEASE oci_statement");
  s.transaction = !sqlite3_get_autocommit(db);
  // Commit-on-success commits only when a transaction is open after the statement.
  if ((mode & kCommitOnSuccess) && s.transaction) Commit(s);
  stmt.executed = true;
  // A query executed with iters above 0 fetches that many rows into the defines at once; a
  // truncation warning from that fetch is dropped.
  if (select && iters > 0) {
    OraError ignored;
    Fetch(stmt, iters, ignored);
  }
}

// Copies up to nrows buffered rows into slots 0 onward, advancing next_row, and every described
// column needs a define (ORA-24374). With 3 rows left, a fetch of 2 returns kSuccess; the next
// fetch of 2 copies 1 row and returns kNoData, with rows_fetched at 1.
int Fetch(Stmt& stmt, uint32_t nrows, OraError& warning) {
  if (!stmt.executed || stmt.stmt_type != kStmtSelect) Fail(24338);
  stmt.rows_fetched = 0;
  if (nrows == 0) return kSuccess;
  for (size_t c = 0; c < stmt.columns.size(); ++c) {
    if (c >= stmt.defines.size() || !stmt.defines[c]) Fail(24374);
  }
  bool truncated = false;
  uint32_t slot = 0;
  for (; slot < nrows && stmt.next_row < stmt.rows.size(); ++slot) {
    // A row that fails to convert is still consumed, as the server sent it.
    const auto& row = stmt.rows[stmt.next_row++];
    ++stmt.row_count;
    ++stmt.rows_fetched;
    for (size_t c = 0; c < stmt.columns.size(); ++c) {
      if (WriteDefine(row[c], stmt.columns[c], *stmt.defines[c], slot, stmt.nls)) truncated = true;
    }
  }
  if (slot < nrows) return kNoData;
  // A truncation in any slot turns the result into success with ORA-24345 as the warning.
  if (truncated) {
    warning = {24345, "ORA-24345: " + ErrorText(24345) + "\n"};
    return kSuccessWithInfo;
  }
  return kSuccess;
}

// Commits only when SQLite has a transaction open; the session flag is cleared either way.
void Commit(Session& s) {
  if (s.db && !sqlite3_get_autocommit(s.db)) Exec(s.db, "COMMIT");
  s.transaction = false;
}

void Rollback(Session& s) {
  if (s.db && !sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
  s.transaction = false;
}

}  // namespace oci_sqlite
