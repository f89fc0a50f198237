// A query: SQL text as lines, named binds, and a result read row by row.
//
// Oracle semantics hold on every backend:
//  - binds are matched by name (":NAME"); one bind serves every occurrence of
//    its name; a name the SQL does not contain is not sent; a name the SQL
//    contains and that is never set is NULL; an empty text binds as NULL;
//  - a NULL column reads as 0, "" or the zero date unless tested first;
//  - failures are EOraError.
// The result of Open() is held by the query (so RecordCount is known at once).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/function_ref.h"
#include "db/value.h"

namespace qk::db {

enum class BindDirection { In, InOut, Out };

struct Bind {
  Value value;
  BindDirection direction = BindDirection::In;
};

// A materialised result: column names (upper case) and rows.
struct ResultSet {
  std::vector<std::string> columns;
  std::vector<std::vector<Value>> rows;
  // A field name not among `columns` reads the last column instead of
  // failing (answers made up by the statement recorder, which cannot know a
  // statement's select list).
  bool any_field = false;
};

class Query {
 public:
  virtual ~Query() = default;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // SQL text.
  void Clear();
  void Add(std::string_view line);
  const std::string& Text() const { return text_; }  // lines joined with "\n"

  // Binds (names without the colon, matched without regard to case).
  void SetInteger(std::string_view name, int64_t v);
  void SetDouble(std::string_view name, double v);
  void SetString(std::string_view name, const std::string& v);  // "" binds NULL
  void SetDate(std::string_view name, DateTime v);              // day only
  void SetDateTime(std::string_view name, DateTime v);
  void SetNull(std::string_view name);
  // An in/out or out text bind of a PL/SQL block; read back after Execute().
  void SetOutString(const std::string& name, const std::string& in_value = "",
                    BindDirection dir = BindDirection::InOut);
  std::string ParamAsString(const std::string& name) const;
  bool ParamIsNull(const std::string& name) const;
  const std::map<std::string, Bind>& Binds() const { return binds_; }

  // Runs a SELECT and holds its rows; positions on the first row.
  void Open();
  // What a backend hands the rows of a SELECT to: the column names once, then
  // each row, which the receiver may take over. Called only during the run.
  //
  // The names (upper case) stay as they are until the run ends. A `stamp`
  // other than 0 names the statement they belong to, and no other statement
  // is ever handed the same stamp: a backend that keeps its prepared
  // statements hands the same names with the same stamp run after run, so that
  // the query keeps the columns of the fields it looked up by name.
  using ColumnsSink = FunctionRef<void(const std::vector<std::string>& names, uint64_t stamp)>;
  using RowSink = FunctionRef<void(std::vector<Value>&)>;

  // Runs a SELECT and calls `row` on each row as the backend reads it,
  // without holding the result: the field accessors read the current row
  // (Result() holds neither its columns nor the other rows). Closed
  // afterwards, whether or not it raised.
  void ForEachRow(FunctionRef<void()> row);
  // Runs a statement without rows (DML or a PL/SQL block).
  void Execute();
  void Close();
  // Closed, no SQL, no binds: as a new query, keeping the room it had.
  void Reset();
  bool Active() const { return active_; }
  // Checks the statement against the database without running it: nothing
  // is read or written. A missing table, column, function, procedure or
  // privilege raises EOraError as running the statement would.
  void Describe();

  bool IsEmpty() const { return result_.rows.empty(); }
  int RecordCount() const { return static_cast<int>(result_.rows.size()); }
  int64_t RowsAffected() const { return rows_affected_; }
  void First() { row_ = 0; }
  void Next() { if (row_ < result_.rows.size()) ++row_; }
  bool Eof() const { return row_ >= result_.rows.size(); }

  // Fields of the current row by name (without regard to case). An unknown
  // field raises a plain Exception "Field 'X' not found".
  bool IsNull(std::string_view field) const;
  int64_t AsInteger(std::string_view field) const;
  double AsFloat(std::string_view field) const;
  std::string AsString(std::string_view field) const;
  DateTime AsDateTime(std::string_view field) const;
  const Value& FieldValue(std::string_view field) const;
  const Value& FirstFieldValue() const;  // first column of the current row
  const ResultSet& Result() const { return result_; }

  // A client-side index on one field of the open result and an exact search
  // by key; a found row becomes the current row.
  void IndexOn(const std::string& field);
  bool FindKey(const std::string& key);

 protected:
  Query() = default;
  // Backend: run `sql` with `binds`. For a SELECT fill `out`; otherwise set
  // `affected` and write back the values of out binds.
  virtual void Run(const std::string& sql, std::map<std::string, Bind>& binds, ResultSet* out,
                   int64_t* affected) = 0;
  // Backend: run the SELECT `sql`, calling `columns` once with the column
  // names, then `row` for each row (which it may take over). By default
  // through Run, holding the result meanwhile.
  virtual void RunEach(const std::string& sql, std::map<std::string, Bind>& binds,
                       const ColumnsSink& columns, const RowSink& row);
  // Backend: check `sql` without running it (see Describe). By default a
  // plain failure: the backend cannot check.
  virtual void DescribeOnly(const std::string& sql, const std::map<std::string, Bind>& binds);

 private:
  void SetBind(std::string_view name, Value v, BindDirection dir = BindDirection::In);
  size_t ColumnIndex(std::string_view field) const;
  // The first column named `field` (without regard to case): a statement has
  // a few dozen columns at most, and each row after the first finds its
  // fields in `lookups_`.
  size_t LookUpColumn(std::string_view field) const;
  // The current result's column names are `names`, of the statement `stamp`.
  void ColumnsRead(const std::vector<std::string>& names, uint64_t stamp);

  std::string text_;
  size_t lines_ = 0;
  std::map<std::string, Bind> binds_;  // upper-case names
  // Nodes of earlier binds, reused by the next ones (a query is reset and
  // filled again call after call).
  std::vector<std::map<std::string, Bind>::node_type> spare_binds_;
  ResultSet result_;
  // The column names of the current result: result_.columns, or the
  // backend's names while ForEachRow runs.
  const std::vector<std::string>* columns_ = &result_.columns;
  // The room of the row last read by ForEachRow, for the next run.
  std::vector<Value> spare_row_;
  // The fields looked up by name, in the order they were asked for: rows are
  // read field by field in the same order row after row, so the lookups of
  // one row answer those of the next with one comparison each. Closed, the
  // query keeps them aside for the next run of the statement `lookups_stamp_`
  // (0: none).
  struct Lookup {
    std::string field;
    size_t column;
  };
  mutable std::vector<Lookup> lookups_;
  std::vector<Lookup> kept_lookups_;
  mutable size_t next_lookup_ = 0;
  uint64_t lookups_stamp_ = 0;
  size_t row_ = 0;
  int64_t rows_affected_ = 0;
  bool active_ = false;
  std::string index_field_;
  std::unordered_multimap<std::string, size_t> index_;
};

class Session {
 public:
  virtual ~Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Connects as user/password to server. Invalid credentials raise EOraError
  // ORA-01017 "invalid username/password; logon denied".
  virtual void Connect(const std::string& user, const std::string& password,
                       const std::string& server) = 0;
  virtual void Disconnect() = 0;
  // False also once the session met an error meaning its server is gone.
  virtual bool Connected() const = 0;

  // Whether a session that lay idle for `idle` can serve another call; the
  // pool asks before reusing one. Oracle pings the server after a while
  // idle; the embedded ERP checks that its database file is still the one it
  // opened. Never throws.
  virtual bool Reusable(std::chrono::steady_clock::duration idle) {
    (void)idle;
    return Connected();
  }

  // How long one database call may take before it fails (zero: no limit).
  // Takes effect at once and for later connects. Backends without such a
  // limit ignore it.
  virtual void SetCallTimeout(std::chrono::milliseconds timeout) { (void)timeout; }

  // Outside an explicit transaction each statement commits on its own, unless
  // auto-commit is turned off (then the session is always in a transaction).
  virtual void SetAutoCommit(bool on) = 0;
  virtual bool InTransaction() const = 0;
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;

  virtual std::unique_ptr<Query> CreateQuery() = 0;
  // Hands back a query of CreateQuery that its holder is done with, so that
  // a later CreateQuery may reuse it (reset) instead of making one. A query of
  // another session, or of an earlier connect, is simply destroyed.
  virtual void Recycle(std::unique_ptr<Query> query) { query.reset(); }

 protected:
  Session() = default;
};

// Creates a disconnected session for `server`: "sqlite:PATH" is the embedded
// ERP (PATH relative to `base_dir` unless absolute); anything else is Oracle.
std::unique_ptr<Session> CreateSession(const std::string& server, const std::string& base_dir);

}  // namespace qk::db
