#include "db/oracle/oci_session.h"

#include <algorithm>
#include <vector>

#include "base/log_notes.h"
#include "db/ora_error.h"
#include "db/oracle/bind_names.h"
#include "db/oracle/oci_api.h"
#include "db/oracle/oci_connection.h"
#include "db/oracle/oci_fetch.h"
#include "status/exceptions.h"

namespace qk::db::oracle {
namespace {

// PL/SQL's largest VARCHAR2: the room an out bind gets.
constexpr size_t kOutTextCapacity = 32767;
constexpr uint32_t kPrefetchRows = 100;
// A session idle at least this long is pinged before it serves again.
constexpr std::chrono::seconds kPingAfterIdle{10};

// What the service's statements and the ERP's stored texts assume, whatever
// NLS_LANG the process was started with: '.' as the decimal mark (TO_NUMBER
// over parameter texts, numbers read as text), ISO dates for implicit
// date/text conversions, binary ordering and comparison as the embedded ERP
// has, and Oracle's messages in English.
constexpr const char* kPinNls =
    "ALTER SESSION SET NLS_LANGUAGE = 'AMERICAN' NLS_TERRITORY = 'AMERICA'"
    " NLS_NUMERIC_CHARACTERS = '.,' NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"
    " NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF' NLS_SORT = 'BINARY' NLS_COMP = 'BINARY'";

OciDate ToOciDate(DateTime dt) {
  const CivilTime c = dt.civil();
  return OciDate{static_cast<int16_t>(c.year),   static_cast<uint8_t>(c.month),
                 static_cast<uint8_t>(c.day),    static_cast<uint8_t>(c.hour),
                 static_cast<uint8_t>(c.minute), static_cast<uint8_t>(c.second)};
}

// A prepared statement, released to the statement cache when it goes (or
// dropped from it after a failure, which may leave the cursor stale).
class Statement {
 public:
  Statement(Connection& conn, const std::string& sql) : conn_(conn) {
    conn.Check(conn.oci->StmtPrepare2(
                   conn.svc, &stmt_, conn.err, reinterpret_cast<const unsigned char*>(sql.data()),
                   static_cast<uint32_t>(sql.size()), nullptr, 0, kOciNtvSyntax, kOciDefault),
               "OCIStmtPrepare2");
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
    conn.Check(oci.BindByName(stmt, &bindp, conn.err,
                              reinterpret_cast<const unsigned char*>(placeholder.data()),
                              static_cast<int32_t>(placeholder.size()), buf, size, dty, &s.ind,
                              dty == kSqltChr ? &s.alen : nullptr,
                              dty == kSqltChr ? &s.rcode : nullptr, 0, nullptr, kOciDefault),
               "OCIBindByName");
  }
}

// Raises the truncation a call reported only as a warning; other warnings
// (such as ORA-24347, a NULL in an aggregate) are no failure.
void CheckWarning(Connection& conn, int rc, const char* call) {
  if (rc != kOciSuccessWithInfo) return;
  const OciDiagnostic d = ReadDiagnostic(*conn.oci, conn.err);
  if (d.code == 1406 || d.code == 24345) ThrowOci(*conn.oci, kOciError, conn.err, call);
}

class OciQuery : public Query {
 public:
  explicit OciQuery(std::shared_ptr<Connection> conn) : conn_(std::move(conn)) {}

 protected:
  void Run(const std::string& sql, std::map<std::string, Bind>& binds, ResultSet* out,
           int64_t* affected) override {
    RunStatement(sql, binds, affected, [&](Connection& conn, void* stmt) {
      if (out) FetchAll(conn, stmt, *out);
    });
  }

  // The rows go to `row` a fetch at a time, as the server sends them.
  void RunEach(const std::string& sql, std::map<std::string, Bind>& binds,
               const ColumnsSink& columns, const RowSink& row) override {
    int64_t affected = 0;
    bool fetched = false;
    RunStatement(sql, binds, &affected, [&](Connection& conn, void* stmt) {
      fetched = true;
      FetchEach(conn, stmt, columns, row);
    });
    if (!fetched) columns({}, 0);  // not a query: no columns, no rows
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
  // Prepares, binds and executes `sql`; a query's rows are left to `fetch`.
  // A statement that failed anywhere, its fetch included, leaves the
  // statement cache.
  template <class Fetch>
  void RunStatement(const std::string& sql, std::map<std::string, Bind>& binds, int64_t* affected,
                    Fetch&& fetch) {
    Connection& conn = *conn_;
    conn.Require();
    const OciApi& oci = *conn.oci;
    Statement stmt(conn, sql);
    uint16_t type = 0;
    conn.Check(oci.AttrGet(stmt.get(), kOciHtypeStmt, &type, nullptr, kOciAttrStmtType, conn.err),
               "OCIAttrGet");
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
      const int rc = oci.StmtExecute(conn.svc, stmt.get(), conn.err, select ? 0 : 1, 0, nullptr,
                                     nullptr, mode);
      conn.Check(rc, "OCIStmtExecute");
      CheckWarning(conn, rc, "OCIStmtExecute");
      *affected = 0;
      if (select) {
        fetch(conn, stmt.get());
        return;
      }
      if (type == kOciStmtUpdate || type == kOciStmtDelete || type == kOciStmtInsert ||
          type == kOciStmtMerge) {
        uint32_t rows = 0;
        conn.Check(
            oci.AttrGet(stmt.get(), kOciHtypeStmt, &rows, nullptr, kOciAttrRowCount, conn.err),
            "OCIAttrGet");
        *affected = rows;
      }
      if (type == kOciStmtBegin || type == kOciStmtDeclare || type == kOciStmtCall) {
        ReadOutBinds(slots);
        *affected = 1;
      }
    } catch (...) {
      stmt.MarkFailed();
      throw;
    }
  }

  static void ReadOutBinds(std::vector<BindSlot>& slots) {
    for (BindSlot& s : slots) {
      if (!s.bind || s.bind->direction == BindDirection::In) continue;
      if (s.ind > 0 || s.ind == -2 || s.rcode == 1406) {
        throw EOraError(1406, "fetched column value was truncated (:" + s.name + ")");
      }
      if (s.ind == kOciIndNull || s.alen == 0) {
        s.bind->value = Value{};
      } else {
        s.bind->value = std::string(s.text.data(), s.alen);
      }
    }
  }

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
      c.Check(oci.HandleAlloc(oci.env, &c.srv, kOciHtypeServer, 0, nullptr), "OCIHandleAlloc");
      c.Check(oci.HandleAlloc(oci.env, &c.svc, kOciHtypeSvcctx, 0, nullptr), "OCIHandleAlloc");
      c.Check(oci.HandleAlloc(oci.env, &c.ses, kOciHtypeSession, 0, nullptr), "OCIHandleAlloc");
      c.Check(oci.ServerAttach(c.srv, c.err, reinterpret_cast<const unsigned char*>(target.data()),
                               static_cast<int32_t>(target.size()), kOciDefault),
              "OCIServerAttach");
      c.attached = true;
      SetAttr(c.svc, kOciHtypeSvcctx, c.srv, 0, kOciAttrServer);
      SetAttr(c.ses, kOciHtypeSession, const_cast<char*>(user.data()),
              static_cast<uint32_t>(user.size()), kOciAttrUsername);
      SetAttr(c.ses, kOciHtypeSession, const_cast<char*>(password.data()),
              static_cast<uint32_t>(password.size()), kOciAttrPassword);
      const int rc = oci.SessionBegin(c.svc, c.err, c.ses, kOciCredRdbms, kOciStmtCache);
      c.Check(rc, "OCISessionBegin");
      // A warning at logon (a password about to expire, ORA-28002) is no
      // failure, but somebody must see it before the account locks.
      if (rc == kOciSuccessWithInfo) {
        const OciDiagnostic d = ReadDiagnostic(oci, c.err);
        if (d.code != 0) AddLogNote("Oracle logon: " + d.text);
      }
      c.logged_on = true;
      SetAttr(c.svc, kOciHtypeSvcctx, c.ses, 0, kOciAttrSession);
      ApplyCallTimeout();
      c.auto_commit = auto_commit_;
      auto pin = CreateQuery();
      pin->Add(kPinNls);
      pin->Execute();
    } catch (...) {
      c.Close();
      throw;
    }
  }

  void Disconnect() override {
    if (!conn_->oci) return;
    conn_->Close();
    conn_ = std::make_shared<Connection>();
    conn_->auto_commit = auto_commit_;
  }

  bool Connected() const override { return conn_->Open(); }

  bool Reusable(std::chrono::steady_clock::duration idle) override {
    Connection& c = *conn_;
    if (!c.Open()) return false;
    if (idle < kPingAfterIdle) return true;
    try {
      if (c.oci->Ping) {
        c.Check(c.oci->Ping(c.svc, c.err, kOciDefault), "OCIPing");
      } else {
        auto q = CreateQuery();
        q->Add("SELECT 1 FROM DUAL");
        q->Open();
      }
      return true;
    } catch (...) {
      return false;
    }
  }

  void SetCallTimeout(std::chrono::milliseconds timeout) override {
    call_timeout_ = timeout;
    if (conn_->Open()) ApplyCallTimeout();
  }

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
    c.Check(c.oci->TransCommit(c.svc, c.err, kOciDefault), "OCITransCommit");
    c.explicit_transaction = false;
  }

  void Rollback() override {
    Connection& c = *conn_;
    c.explicit_transaction = false;
    if (!c.Open()) return;
    c.Check(c.oci->TransRollback(c.svc, c.err, kOciDefault), "OCITransRollback");
  }

  std::unique_ptr<Query> CreateQuery() override { return std::make_unique<OciQuery>(conn_); }

 private:
  void SetAttr(void* handle, uint32_t type, void* value, uint32_t size, uint32_t attr) {
    Connection& c = *conn_;
    c.Check(c.oci->AttrSet(handle, type, value, size, attr, c.err), "OCIAttrSet");
  }

  // Clients before 18.1 have no call timeout: the session then goes on
  // without one, and the request's log line says so.
  void ApplyCallTimeout() {
    if (call_timeout_unsupported_) return;
    Connection& c = *conn_;
    uint32_t ms = static_cast<uint32_t>(
        std::min<std::chrono::milliseconds::rep>(call_timeout_.count(), UINT32_MAX));
    if (c.oci->AttrSet(c.svc, kOciHtypeSvcctx, &ms, sizeof ms, kOciAttrCallTimeout, c.err) !=
        kOciSuccess) {
      call_timeout_unsupported_ = true;
      AddLogNote("the Oracle client takes no call timeout: " + ReadDiagnostic(*c.oci, c.err).text);
    }
  }

  std::string server_;
  bool auto_commit_ = true;
  std::chrono::milliseconds call_timeout_{0};
  bool call_timeout_unsupported_ = false;  // said once per session
  std::shared_ptr<Connection> conn_;
};

}  // namespace

std::unique_ptr<Session> CreateOciSession(const std::string& server) {
  return std::make_unique<OciSession>(server);
}

}  // namespace qk::db::oracle
