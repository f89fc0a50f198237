#include "db/oracle/oci_session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/ora_error.h"
#include "db/oracle/bind_names.h"
#include "db/oracle/oci_api.h"
#include "status/exceptions.h"

namespace qk::db::oracle {
namespace {

// PL/SQL's largest VARCHAR2: the room an out bind gets.
constexpr size_t kOutTextCapacity = 32767;
// Room for a text column whose size the describe does not tell.
constexpr size_t kDefaultTextCapacity = 4000;
constexpr uint32_t kPrefetchRows = 100;

// Raises the error recorded on `err` for a failed call `rc`.
[[noreturn]] void ThrowOci(const OciApi& oci, int rc, void* err, const char* call) {
  if (rc == kOciInvalidHandle) throw Exception(std::string("OCI: invalid handle in ") + call);
  int32_t code = 0;
  unsigned char buf[kOciErrorMaxMsgSize2] = {};
  if (!err ||
      oci.ErrorGet(err, 1, nullptr, &code, buf, sizeof buf, kOciHtypeError) != kOciSuccess) {
    throw Exception(std::string("OCI: ") + call + " failed with status " + std::to_string(rc));
  }
  std::string text(reinterpret_cast<const char*>(buf));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  // The text starts with its own "ORA-nnnnn: "; EOraError writes it again.
  const std::string prefix = EOraError::format(code, "");
  if (text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
  throw EOraError(code, text);
}

void Check(const OciApi& oci, int rc, void* err, const char* call) {
  if (rc != kOciSuccess && rc != kOciSuccessWithInfo) ThrowOci(oci, rc, err, call);
}

OciDate ToOciDate(DateTime dt) {
  const CivilTime c = dt.civil();
  return OciDate{static_cast<int16_t>(c.year),   static_cast<uint8_t>(c.month),
                 static_cast<uint8_t>(c.day),    static_cast<uint8_t>(c.hour),
                 static_cast<uint8_t>(c.minute), static_cast<uint8_t>(c.second)};
}

DateTime FromOciDate(const OciDate& d) {
  CivilTime c;
  c.year = d.year;
  c.month = d.month;
  c.day = d.day;
  c.hour = d.hour;
  c.minute = d.minute;
  c.second = d.second;
  return DateTime::from_civil(c);
}

// The handles of one logged-on session; queries share it with their session
// and find it closed after a disconnect.
struct Connection {
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  const OciApi* oci = nullptr;
  void* err = nullptr;
  void* srv = nullptr;
  void* svc = nullptr;
  void* ses = nullptr;
  bool attached = false;
  bool logged_on = false;
  bool auto_commit = true;
  bool explicit_transaction = false;

  bool Open() const { return logged_on; }

  void Require() const {
    if (!logged_on) throw EOraError(3114, "not connected to ORACLE");
  }

  // Commits each statement on its own unless a transaction is open.
  bool CommitEach() const { return auto_commit && !explicit_transaction; }

  // Ends the session, rolling back what it left uncommitted (ending a
  // session would otherwise commit it).
  void Close() {
    if (!oci) return;
    if (logged_on) {
      oci->TransRollback(svc, err, kOciDefault);
      oci->SessionEnd(svc, err, ses, kOciDefault);
    }
    if (attached) oci->ServerDetach(srv, err, kOciDefault);
    if (ses) oci->HandleFree(ses, kOciHtypeSession);
    if (svc) oci->HandleFree(svc, kOciHtypeSvcctx);
    if (srv) oci->HandleFree(srv, kOciHtypeServer);
    if (err) oci->HandleFree(err, kOciHtypeError);
    err = srv = svc = ses = nullptr;
    attached = logged_on = false;
    explicit_transaction = false;
  }
};

// A prepared statement, released to the statement cache when it goes (or
// dropped from it after a failure, which may leave the cursor stale).
class Statement {
 public:
  Statement(Connection& conn, const std::string& sql) : conn_(conn) {
    const OciApi& oci = *conn.oci;
    Check(oci,
          oci.StmtPrepare2(
              conn.svc, &stmt_, conn.err, reinterpret_cast<const unsigned char*>(sql.data()),
              static_cast<uint32_t>(sql.size()), nullptr, 0, kOciNtvSyntax, kOciDefault),
          conn.err, "OCIStmtPrepare2");
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() {
    if (stmt_) {
      conn_.oci->StmtRelease(stmt_, conn_.err, nullptr, 0,
                             failed_ ? kOciStrlsCacheDelete : kOciDefault);
    }
  }
  void* get() const { return stmt_; }
  void MarkFailed() { failed_ = true; }

 private:
  Connection& conn_;
  void* stmt_ = nullptr;
  bool failed_ = false;
};

// One bind's buffer; OCI keeps its address until the statement has run.
struct BindSlot {
  std::string name;
  Bind* bind = nullptr;  // nullptr: in the SQL but never set (binds NULL)
  int64_t integer = 0;
  double real = 0;
  OciDate date{};
  std::string text;
  int16_t ind = kOciIndNull;
  uint16_t alen = 0;
  uint16_t rcode = 0;
};

void BindAll(Connection& conn, void* stmt, std::vector<BindSlot>& slots) {
  const OciApi& oci = *conn.oci;
  for (BindSlot& s : slots) {
    const Value* v = s.bind ? &s.bind->value : nullptr;
    const bool out = s.bind && s.bind->direction != BindDirection::In;
    void* buf = nullptr;
    int32_t size = 0;
    uint16_t dty = kSqltChr;
    s.ind = kOciIndNotNull;
    if (v && std::holds_alternative<int64_t>(*v) && !out) {
      s.integer = std::get<int64_t>(*v);
      buf = &s.integer, size = sizeof s.integer, dty = kSqltInt;
    } else if (v && std::holds_alternative<double>(*v) && !out) {
      s.real = std::get<double>(*v);
      buf = &s.real, size = sizeof s.real, dty = kSqltFlt;
    } else if (v && std::holds_alternative<DateTime>(*v) && !out) {
      s.date = ToOciDate(std::get<DateTime>(*v));
      buf = &s.date, size = sizeof s.date, dty = kSqltOdt;
    } else {
      // Text, NULL, or an out bind (read back as text). Empty text is NULL.
      s.text = v && !is_null(*v) ? value_as_string(*v) : std::string();
      if (s.text.size() > kOutTextCapacity) {
        throw EOraError(1460, "unimplemented or unreasonable conversion requested");
      }
      s.alen = static_cast<uint16_t>(s.text.size());
      if (s.text.empty()) s.ind = kOciIndNull;
      s.text.resize(out ? kOutTextCapacity : std::max<size_t>(s.text.size(), 1));
      buf = s.text.data(), size = static_cast<int32_t>(s.text.size()), dty = kSqltChr;
    }
    const std::string placeholder = ":" + s.name;
    void* bindp = nullptr;
    Check(oci,
          oci.BindByName(stmt, &bindp, conn.err,
                         reinterpret_cast<const unsigned char*>(placeholder.data()),
                         static_cast<int32_t>(placeholder.size()), buf, size, dty, &s.ind,
                         dty == kSqltChr ? &s.alen : nullptr, dty == kSqltChr ? &s.rcode : nullptr,
                         0, nullptr, kOciDefault),
          conn.err, "OCIBindByName");
  }
}

// One select-list column's define buffer.
struct Column {
  enum class Kind { Text, Integer, Number, Real, Date } kind = Kind::Text;
  int64_t integer = 0;
  double real = 0;
  OciDate date{};
  std::vector<char> text;
  int16_t ind = 0;
  uint16_t rlen = 0;
  uint16_t rcode = 0;

  Value Read() const {
    if (ind == kOciIndNull) return Value{};
    switch (kind) {
      case Kind::Integer:
        return integer;
      case Kind::Number:
        // Oracle's NUMBER has one type: whole values read as integers.
        if (std::nearbyint(real) == real && std::fabs(real) < 9007199254740992.0) {
          return static_cast<int64_t>(real);
        }
        return real;
      case Kind::Real:
        return real;
      case Kind::Date:
        return FromOciDate(date);
      case Kind::Text:
        if (rlen == 0) return Value{};
        return std::string(text.data(), rlen);
    }
    return Value{};
  }
};

template <typename T>
T ParamAttr(const OciApi& oci, void* param, uint32_t attr, void* err) {
  T value{};
  Check(oci, oci.AttrGet(param, kOciDtypeParam, &value, nullptr, attr, err), err, "OCIAttrGet");
  return value;
}

void FetchAll(Connection& conn, void* stmt, ResultSet& out) {
  const OciApi& oci = *conn.oci;
  void* err = conn.err;
  uint32_t count = 0;
  Check(oci, oci.AttrGet(stmt, kOciHtypeStmt, &count, nullptr, kOciAttrParamCount, err), err,
        "OCIAttrGet");
  std::vector<Column> columns(count);  // never resized: OCI holds the addresses
  out.columns.clear();
  out.rows.clear();
  for (uint32_t pos = 1; pos <= count; ++pos) {
    void* param = nullptr;
    Check(oci, oci.ParamGet(stmt, kOciHtypeStmt, err, &param, pos), err, "OCIParamGet");
    Column& col = columns[pos - 1];
    try {
      unsigned char* name = nullptr;
      uint32_t name_len = 0;
      Check(oci, oci.AttrGet(param, kOciDtypeParam, &name, &name_len, kOciAttrName, err), err,
            "OCIAttrGet");
      out.columns.emplace_back(reinterpret_cast<const char*>(name), name_len);
      const auto type = ParamAttr<uint16_t>(oci, param, kOciAttrDataType, err);
      switch (type) {
        case kSqltNum: {
          const auto precision = ParamAttr<int16_t>(oci, param, kOciAttrPrecision, err);
          const auto scale = ParamAttr<int8_t>(oci, param, kOciAttrScale, err);
          col.kind = scale == 0 && precision > 0 && precision <= 18 ? Column::Kind::Integer
                                                                    : Column::Kind::Number;
          break;
        }
        case kSqltIbfloat:
        case kSqltIbdouble:
          col.kind = Column::Kind::Real;
          break;
        case kSqltDat:
        case kSqltTimestamp:
        case kSqltTimestampTz:
        case kSqltTimestampLtz:
          col.kind = Column::Kind::Date;
          break;
        default: {
          const auto bytes = ParamAttr<uint16_t>(oci, param, kOciAttrDataSize, err);
          const auto chars = ParamAttr<uint16_t>(oci, param, kOciAttrCharSize, err);
          size_t room = std::max<size_t>(bytes, static_cast<size_t>(chars) * 4);
          if (room == 0 || type == kSqltLng || type == kSqltClob) room = kDefaultTextCapacity;
          col.text.resize(std::min<size_t>(room, 65535));
        }
      }
    } catch (...) {
      oci.DescriptorFree(param, kOciDtypeParam);
      throw;
    }
    oci.DescriptorFree(param, kOciDtypeParam);
    void* buf = nullptr;
    int32_t size = 0;
    uint16_t dty = kSqltChr;
    switch (col.kind) {
      case Column::Kind::Integer:
        buf = &col.integer, size = sizeof col.integer, dty = kSqltInt;
        break;
      case Column::Kind::Number:
      case Column::Kind::Real:
        buf = &col.real, size = sizeof col.real, dty = kSqltFlt;
        break;
      case Column::Kind::Date:
        buf = &col.date, size = sizeof col.date, dty = kSqltOdt;
        break;
      case Column::Kind::Text:
        buf = col.text.data(), size = static_cast<int32_t>(col.text.size());
        break;
    }
    void* define = nullptr;
    Check(oci,
          oci.DefineByPos(stmt, &define, err, pos, buf, size, dty, &col.ind, &col.rlen, &col.rcode,
                          kOciDefault),
          err, "OCIDefineByPos");
  }
  for (;;) {
    const int rc = oci.StmtFetch2(stmt, err, 1, kOciFetchNext, 0, kOciDefault);
    if (rc == kOciNoData) break;
    Check(oci, rc, err, "OCIStmtFetch2");
    std::vector<Value> row;
    row.reserve(columns.size());
    for (const Column& col : columns) row.push_back(col.Read());
    out.rows.push_back(std::move(row));
  }
}

class OciQuery : public Query {
 public:
  explicit OciQuery(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}

 protected:
  void Run(const std::string& sql, std::map<std::string, Bind>& binds, ResultSet* out,
           int64_t* affected) override {
    Connection& conn = *conn_;
    conn.Require();
    const OciApi& oci = *conn.oci;
    Statement stmt(conn, sql);
    uint16_t type = 0;
    Check(oci, oci.AttrGet(stmt.get(), kOciHtypeStmt, &type, nullptr, kOciAttrStmtType, conn.err),
          conn.err, "OCIAttrGet");
    const bool select = type == kOciStmtSelect;

    const std::vector<std::string> names = PlaceholderNames(sql);
    std::vector<BindSlot> slots(names.size());  // never resized: OCI holds the addresses
    for (size_t i = 0; i < names.size(); ++i) {
      slots[i].name = names[i];
      const auto it = binds.find(names[i]);
      if (it != binds.end()) slots[i].bind = &it->second;
    }
    try {
      BindAll(conn, stmt.get(), slots);
      if (select) {
        uint32_t prefetch = kPrefetchRows;
        oci.AttrSet(stmt.get(), kOciHtypeStmt, &prefetch, sizeof prefetch, kOciAttrPrefetchRows,
                    conn.err);
      }
      // A query never commits: it would drop the locks of SELECT … FOR UPDATE.
      const uint32_t mode = !select && conn.CommitEach() ? kOciCommitOnSuccess : kOciDefault;
      Check(oci,
            oci.StmtExecute(conn.svc, stmt.get(), conn.err, select ? 0 : 1, 0, nullptr, nullptr,
                            mode),
            conn.err, "OCIStmtExecute");
      *affected = 0;
      if (select) {
        if (out) FetchAll(conn, stmt.get(), *out);
        return;
      }
      if (type == kOciStmtUpdate || type == kOciStmtDelete || type == kOciStmtInsert ||
          type == kOciStmtMerge) {
        uint32_t rows = 0;
        Check(oci,
              oci.AttrGet(stmt.get(), kOciHtypeStmt, &rows, nullptr, kOciAttrRowCount, conn.err),
              conn.err, "OCIAttrGet");
        *affected = rows;
      }
      if (type == kOciStmtBegin || type == kOciStmtDeclare || type == kOciStmtCall) {
        for (BindSlot& s : slots) {
          if (!s.bind || s.bind->direction == BindDirection::In) continue;
          if (s.ind == kOciIndNull || s.alen == 0) {
            s.bind->value = Value{};
          } else {
            s.bind->value = std::string(s.text.data(), s.alen);
          }
        }
        *affected = 1;
      }
    } catch (...) {
      stmt.MarkFailed();
      throw;
    }
  }

  // Parsed and described by the server, never executed; no bind is needed.
  void DescribeOnly(const std::string& sql, const std::map<std::string, Bind>&) override {
    Connection& conn = *conn_;
    conn.Require();
    Statement stmt(conn, sql);
    try {
      Check(*conn.oci,
            conn.oci->StmtExecute(conn.svc, stmt.get(), conn.err, 0, 0, nullptr, nullptr,
                                  kOciDescribeOnly),
            conn.err, "OCIStmtExecute");
    } catch (...) {
      stmt.MarkFailed();
      throw;
    }
  }

 private:
  std::shared_ptr<Connection> conn_;
};

class OciSession : public Session {
 public:
  explicit OciSession(std::string server)
      : server_(std::move(server)), conn_(std::make_shared<Connection>()) {}
  ~OciSession() override { Disconnect(); }

  void Connect(const std::string& user, const std::string& password,
               const std::string& server) override {
    Disconnect();
    const OciApi& oci = OciApi::Get();
    const std::string& target = server.empty() ? server_ : server;
    Connection& c = *conn_;
    c.oci = &oci;
    try {
      Check(oci, oci.HandleAlloc(oci.env, &c.err, kOciHtypeError, 0, nullptr), nullptr,
            "OCIHandleAlloc");
      Check(oci, oci.HandleAlloc(oci.env, &c.srv, kOciHtypeServer, 0, nullptr), c.err,
            "OCIHandleAlloc");
      Check(oci, oci.HandleAlloc(oci.env, &c.svc, kOciHtypeSvcctx, 0, nullptr), c.err,
            "OCIHandleAlloc");
      Check(oci, oci.HandleAlloc(oci.env, &c.ses, kOciHtypeSession, 0, nullptr), c.err,
            "OCIHandleAlloc");
      Check(oci,
            oci.ServerAttach(c.srv, c.err, reinterpret_cast<const unsigned char*>(target.data()),
                             static_cast<int32_t>(target.size()), kOciDefault),
            c.err, "OCIServerAttach");
      c.attached = true;
      SetAttr(c.svc, kOciHtypeSvcctx, c.srv, 0, kOciAttrServer);
      SetAttr(c.ses, kOciHtypeSession, const_cast<char*>(user.data()),
              static_cast<uint32_t>(user.size()), kOciAttrUsername);
      SetAttr(c.ses, kOciHtypeSession, const_cast<char*>(password.data()),
              static_cast<uint32_t>(password.size()), kOciAttrPassword);
      // A warning at logon (such as a password about to expire) is no failure.
      Check(oci, oci.SessionBegin(c.svc, c.err, c.ses, kOciCredRdbms, kOciStmtCache), c.err,
            "OCISessionBegin");
      c.logged_on = true;
      SetAttr(c.svc, kOciHtypeSvcctx, c.ses, 0, kOciAttrSession);
    } catch (...) {
      c.Close();
      throw;
    }
    c.auto_commit = auto_commit_;
  }

  void Disconnect() override {
    if (!conn_->oci) return;
    conn_->Close();
    conn_ = std::make_shared<Connection>();
    conn_->auto_commit = auto_commit_;
  }

  bool Connected() const override { return conn_->Open(); }

  void SetAutoCommit(bool on) override {
    if (on && !auto_commit_ && !conn_->explicit_transaction && conn_->Open()) Commit();
    auto_commit_ = on;
    conn_->auto_commit = on;
  }

  bool InTransaction() const override {
    return conn_->Open() && (conn_->explicit_transaction || !conn_->auto_commit);
  }

  // Oracle opens a transaction with the first change; starting one only stops
  // committing each statement.
  void StartTransaction() override {
    conn_->Require();
    if (conn_->explicit_transaction) {
      throw EOraError(1453, "SET TRANSACTION must be first statement of transaction");
    }
    conn_->explicit_transaction = true;
  }

  // Without a session there is nothing to end, as on the embedded backend.
  void Commit() override {
    Connection& c = *conn_;
    if (!c.Open()) return;
    Check(*c.oci, c.oci->TransCommit(c.svc, c.err, kOciDefault), c.err, "OCITransCommit");
    c.explicit_transaction = false;
  }

  void Rollback() override {
    Connection& c = *conn_;
    c.explicit_transaction = false;
    if (!c.Open()) return;
    Check(*c.oci, c.oci->TransRollback(c.svc, c.err, kOciDefault), c.err, "OCITransRollback");
  }

  std::unique_ptr<Query> CreateQuery() override { return std::make_unique<OciQuery>(conn_); }

 private:
  void SetAttr(void* handle, uint32_t type, void* value, uint32_t size, uint32_t attr) {
    const Connection& c = *conn_;
    Check(*c.oci, c.oci->AttrSet(handle, type, value, size, attr, c.err), c.err, "OCIAttrSet");
  }

  std::string server_;
  bool auto_commit_ = true;
  std::shared_ptr<Connection> conn_;
};

}  // namespace

std::unique_ptr<Session> CreateOciSession(const std::string& server) {
  return std::make_unique<OciSession>(server);
}

}  // namespace qk::db::oracle
