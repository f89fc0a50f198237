// A fake Oracle client library for tests: the OCI entry points the backend
// calls, answering from a script instead of a server.
//
//  - logon: server "FAKEDB", user "scott" (any case), password "tiger";
//    a wrong password fails with ORA-01017, another server with ORA-12154;
//  - a SELECT answers two fixed rows (table T), or the rows of the table its
//    FROM names among those of Tables(): a CLOB, a LONG, a RAW, wide
//    NUMBERs, a TIMESTAMP, a text longer than its describe says, and a
//    TO_NUMBER over a bind that follows the session's NLS_NUMERIC_CHARACTERS
//    (',' as the decimal mark until the session sets '.,');
//  - values that do not fit their define buffer are cut as OCI cuts them
//    (indicator = full length, return code 1406, OCI_SUCCESS_WITH_INFO with
//    ORA-24345); a CLOB is read through a locator, in pieces of 1000 bytes;
//  - user "expiring" logs on with ORA-28002 as a warning;
//  - fake_oci_restart() models a database restart: every session logged on
//    before it fails its next call with ORA-03113 and every later one with
//    ORA-03114; new logons work;
//  - INSERT, UPDATE, DELETE change 3 rows;
//  - a PL/SQL block upper-cases its text binds ("BEGIN :x := upper(:x); END;");
//  - a statement naming NO_SUCH_TABLE fails with ORA-00942;
//  - binds are read from the caller's buffers at execute, as OCI does, and
//    every call that matters is written to a log the tests read with
//    fake_oci_log() and clear with fake_oci_reset().
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The return codes the entry points hand back. kNeedData comes only from OCILobRead2 while a
// piecewise read has bytes left. kInvalid means a handle argument was null or had the wrong type
// tag, and it sets no error text.
constexpr int kSuccess = 0, kSuccessWithInfo = 1, kNeedData = 99, kNoData = 100, kError = -1,
              kInvalid = -2;

// Type tags that the caller passes to the alloc, free, attribute and parameter calls. Each handle
// stores its tag in Handle::type, and As() and the free calls check the tag against the type
// argument.
enum Type : uint32_t {
  kEnv = 1,
  kErr = 2,
  kSvc = 3,
  kStmt = 4,
  kBind = 5,
  kDefine = 6,
  kServer = 8,
  kSession = 9,
  kParam = 53,
  kLob = 50,
  kTimestamp = 68,
  kTimestampTz = 69,
  kTimestampLtz = 70
};

struct OciDate {
  int16_t year;
  uint8_t month, day, hour, minute, second;
};

// Every fake handle starts with this tag, so any void* from the caller can be read as a Handle to
// check its type before it is cast to the derived struct.
struct Handle {
  explicit Handle(uint32_t t) : type(t) {}
  uint32_t type;
};

// Holds the last error that Fail() stored. OCIErrorGet reports it until another Fail() overwrites
// it; nothing here clears it.
struct ErrorH : Handle {
  ErrorH() : Handle(kErr) {}
  int code = 0;
  std::string text;
};

struct Session : Handle {
  Session() : Handle(kSession) {}
  std::string user, password;
};

struct Server : Handle {
  Server() : Handle(kServer) {}
};

// One connection. OCISessionBegin fills session, logged_on, generation, lost and nls_dot. DML and
// PL/SQL set transaction, and commit, rollback or commit-on-success clear it.
struct Svc : Handle {
  Svc() : Handle(kSvc) {}
  Server* server = nullptr;
  Session* session = nullptr;
  bool logged_on = false;
  bool transaction = false;
  int generation = 0;    // of the database it logged on to
  bool lost = false;     // ORA-03113 already reported
  bool nls_dot = false;  // NLS_NUMERIC_CHARACTERS = '.,' set
};

// Bumped by fake_oci_restart(). A Svc whose generation no longer matches it gets the errors that
// LostConnection() returns.
int g_generation = 0;

// A CLOB locator or a TIMESTAMP descriptor, filled by a fetch.
struct Descriptor : Handle {
  explicit Descriptor(uint32_t t) : Handle(t) {}
  std::string content;
  OciDate date{};
  uint32_t nanos = 0;
};

// Keeps the caller's pointers, not copies. OCIStmtExecute reads value, ind and alen at execute
// time, and a PL/SQL block writes its upper-cased text back through them.
struct BindH : Handle {
  BindH() : Handle(kBind) {}
  std::string name;
  void* value = nullptr;
  int32_t size = 0;
  uint16_t dty = 0;
  int16_t* ind = nullptr;
  uint16_t* alen = nullptr;
};

// Points at the first element of the caller's define arrays. SlotOf() steps these pointers to the
// element for each row of an array fetch.
struct DefineH : Handle {
  DefineH() : Handle(kDefine) {}
  void* value = nullptr;
  int32_t size = 0;
  uint16_t dty = 0;
  int16_t* ind = nullptr;
  uint16_t* rlen = nullptr;
  uint16_t* rcode = nullptr;
};

struct ColumnDef {
  const char* name;
  uint16_t type;  // SQLT code as a describe reports it
  uint16_t size;
  int16_t precision;
  int8_t scale;
};

// A value as the server holds it: numbers as Oracle writes them (with '.'),
// RAW as its bytes, CLOB and text as UTF-8.
struct Cell {
  // A null cell leaves text and date empty. WriteCell then sets only the indicator and rcode.
  bool null = false;
  std::string text;
  OciDate date{};
  uint32_t nanos = 0;
};

struct Table {
  std::string name;
  std::vector<ColumnDef> columns;
  std::vector<std::vector<Cell>> rows;
};

// Helpers for building table rows. Text is used for numbers too: "12.5" stays text until a define
// converts it.
Cell Text(std::string t) { return Cell{false, std::move(t), {}, 0}; }
Cell Date(OciDate d, uint32_t nanos = 0) { return Cell{false, "", d, nanos}; }
Cell Null() { return Cell{true, "", {}, 0}; }

// The first is T, the answer of any SELECT that names none of the others.
const std::vector<Table>& Tables() {
  // Built once, on the first call. Statements keep pointers into this vector, so it is never
  // rebuilt.
  static const std::vector<Table> tables = [] {
    std::vector<Table> t;
    t.push_back({"T",
                 {{"ID", 2, 22, 10, 0},        // NUMBER(10)
                  {"PRICE", 2, 22, 10, 2},     // NUMBER(10,2)
                  {"NAME", 1, 40, 0, 0},       // VARCHAR2(40)
                  {"CREATED", 12, 7, 0, 0},    // DATE
                  {"TOTAL", 2, 22, 0, -127}},  // an expression such as COUNT(*)
                 {{Text("7"), Text("12.5"), Text("A\xC3\xA7\xC3\xA3o"),
                   Date({2024, 3, 5, 10, 20, 30}), Text("3")},
                  {Null(), Null(), Null(), Null(), Text("2.25")}}});
    // An invoice XML of 5,001 bytes with a two-byte character at the 4,000th.
    std::string xml =
        "<nfe>" + std::string(3994, 'x') + "\xC3\xA7" + std::string(994, 'y') + "</nfe>";
    // The second row is NULL, so a fetch that has no indicator fails on it with ORA-01405.
    t.push_back({"XML", {{"XMLNFE", 112, 4000, 0, 0}}, {{Text(xml)}, {Null()}}});
    t.push_back({"LONGS", {{"OBS", 8, 0, 0, 0}}, {{Text(std::string(5000, 'L'))}}});
    t.push_back({"RAWS",
                 {{"GUID", 23, 16, 0, 0}},
                 {{Text(std::string(
                     "\x01\x23\x45\x67\x89\xAB\xCD\xEF\x01\x23\x45\x67\x89\xAB\xCD\xEF", 16))}}});
    // Values with more digits than a double holds: they survive exactly only through a text
    // define.
    t.push_back({"WIDE",
                 {{"BIG", 2, 22, 20, 0}, {"FINE", 2, 22, 0, -127}, {"SMALL", 2, 22, 0, -127}},
                 {{Text("12345678901234567890"), Text(".1234567890123456789"), Text("-1.5")}}});
    t.push_back(
        {"STAMPS", {{"QUANDO", 187, 11, 0, 6}}, {{Date({2024, 3, 5, 10, 20, 30}, 123456789)}}});
    // A describe that underestimates (an expression's size).
    t.push_back({"SHORTS", {{"CODIGO", 1, 3, 0, 0}}, {{Text("ABCDEFGHIJ")}}});
    // Its one cell is replaced at each execute by the converted :V bind. The static table stays as
    // it is, because OCIStmtExecute works on a copy.
    t.push_back({"NLS_PROBE", {{"N", 2, 22, 0, -127}}, {{Text("")}}});
    return t;
  }();
  return tables;
}

// Made only by OCIStmtPrepare2 and freed by OCIStmtRelease. The destructor frees every bind and
// define the statement owns.
struct Stmt : Handle {
  Stmt() : Handle(kStmt) {}
  std::string sql;
  uint16_t stmt_type = 0;
  std::vector<std::string> placeholders;
  std::vector<BindH*> binds;
  std::vector<DefineH*> defines;
  bool executed = false;
  size_t next_row = 0;
  // Set to 3 by each INSERT, UPDATE or DELETE execute, and never reset afterwards.
  uint32_t row_count = 0;
  uint32_t rows_fetched = 0;  // by the last fetch
  const Table* table = nullptr;
  Svc* svc = nullptr;
  // Copied from the table at each execute, so the NLS_PROBE edit touches only this statement's
  // rows.
  std::vector<std::vector<Cell>> rows;  // of the last execute
  // Defines may hold nullptr gaps left by OCIDefineByPos; deleting nullptr does nothing.
  ~Stmt() {
    for (BindH* b : binds) delete b;
    for (DefineH* d : defines) delete d;
  }
};

struct Param : Handle {
  Param() : Handle(kParam) {}
  const ColumnDef* column = nullptr;
};

// The text that fake_oci_log() returns. The pointer it hands out stays valid only until the next
// Log() or reset.
std::string g_log;

void Log(const std::string& line) { g_log += line + "\n"; }

// Changes ASCII letters only. UTF-8 bytes pass through, so "Ação" becomes "AçãO".
std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

// Stores the code and text in the error handle and returns kError. If errhp is not an error handle
// it returns kInvalid and stores nothing.
int Fail(void* errhp, int code, const char* text) {
  auto* e = static_cast<ErrorH*>(errhp);
  if (!e || e->type != kErr) return kInvalid;
  e->code = code;
  e->text = text;
  return kError;
}

// Returns nullptr for a null pointer or a tag mismatch, so callers can test the handle and cast it
// in one step.
template <typename T>
T* As(const void* h, uint32_t type) {
  auto* p = static_cast<T*>(const_cast<void*>(h));
  return p && p->type == type ? p : nullptr;
}

// ":NAME" placeholders outside quotes and line comments, not ":=".
std::vector<std::string> Placeholders(const std::string& sql) {
  std::vector<std::string> out;
  for (size_t i = 0; i < sql.size(); ++i) {
    // Jumps to the closing quote, so text such as 'HH24:MI' inside a literal yields no
    // placeholder. An unclosed quote ends the scan.
    if (sql[i] == '\'') {
      i = sql.find('\'', i + 1);
      if (i == std::string::npos) break;
      continue;
    }
    if (sql.compare(i, 2, "--") == 0) {
      i = sql.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (sql[i] != ':') continue;
    size_t j = i + 1;
    while (j < sql.size() && sql[j] == ' ') ++j;
    // Requires a letter after the colon and any spaces. That rules out ":=", so "BEGIN :x :=
    // upper(:x); END;" yields just X.
    if (j >= sql.size() || !isalpha(static_cast<unsigned char>(sql[j]))) continue;
    size_t k = j;
    while (k < sql.size() && (isalnum(static_cast<unsigned char>(sql[k])) || sql[k] == '_')) ++k;
    // Names are upper-cased and kept once each, in first-seen order. ": v" and ":V" are the same
    // placeholder.
    const std::string name = Upper(sql.substr(j, k - j));
    bool seen = false;
    for (const std::string& n : out) seen = seen || n == name;
    if (!seen) out.push_back(name);
    i = k - 1;
  }
  return out;
}

uint16_t StatementType(const std::string& sql) {
  // Skips leading blanks and opening parentheses, so "(SELECT ...)" counts as a SELECT. Anything
  // not recognised gets 0, which has neither the SELECT nor the DML or PL/SQL behaviour.
  size_t i = sql.find_first_not_of(" \t\r\n(");
  const std::string head = Upper(sql.substr(i == std::string::npos ? 0 : i, 7));
  if (head.rfind("SELECT", 0) == 0 || head.rfind("WITH", 0) == 0) return 1;
  if (head.rfind("UPDATE", 0) == 0) return 2;
  if (head.rfind("DELETE", 0) == 0) return 3;
  if (head.rfind("INSERT", 0) == 0) return 4;
  if (head.rfind("BEGIN", 0) == 0) return 8;
  if (head.rfind("DECLARE", 0) == 0) return 9;
  return 0;
}

std::string DescribeBind(const BindH& b) {
  // Gives the logged form of each bind, for example "int:7", "date:2024-03-05 10:20:30" or
  // "text:abc". A text bind of length 0 is logged as null, like an indicator of -1.
  if (b.ind && *b.ind == -1) return "null";
  char buf[64];
  switch (b.dty) {
    case 3:
      return "int:" + std::to_string(*static_cast<int64_t*>(b.value));
    case 4:
      std::snprintf(buf, sizeof buf, "double:%g", *static_cast<double*>(b.value));
      return buf;
    case 156: {
      const auto* d = static_cast<OciDate*>(b.value);
      std::snprintf(buf, sizeof buf, "date:%04d-%02d-%02d %02d:%02d:%02d", d->year, d->month,
                    d->day, d->hour, d->minute, d->second);
      return buf;
    }
    case 1: {
      const size_t n = b.alen ? *b.alen : 0;
      if (n == 0) return "null";
      return "text:" + std::string(static_cast<char*>(b.value), n);
    }
    default:
      return "type" + std::to_string(b.dty);
  }
}

// Two uppercase hex digits per byte, high nibble first. A byte 0x4F becomes "4F", so 16 RAW bytes
// give 32 characters.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// The define as seen by row `slot` of an array fetch: its buffers advanced by
// that many elements.
DefineH SlotOf(const DefineH& d, size_t slot) {
  DefineH s;
  s.value = static_cast<char*>(d.value) + slot * static_cast<size_t>(d.size);
  s.size = d.size;
  s.dty = d.dty;
  s.ind = d.ind ? d.ind + slot : nullptr;
  s.rlen = d.rlen ? d.rlen + slot : nullptr;
  s.rcode = d.rcode ? d.rcode + slot : nullptr;
  return s;
}

// Writes one cell into a define buffer, as OCI converts it; false when the
// value was cut to fit.
bool WriteCell(const Cell& cell, const ColumnDef& col, const DefineH& d) {
  // rcode is cleared first, so a slot reused across fetches does not keep an old 1406.
  if (d.rcode) *d.rcode = 0;
  if (cell.null) {
    if (d.ind) *d.ind = -1;
    return true;
  }
  if (d.ind) *d.ind = 0;
  switch (d.dty) {
    // strtoll stops at the decimal point, so "12.5" fetched as an integer gives 12, while the
    // double case below gives 12.5.
    case 3:
      *static_cast<int64_t*>(d.value) = std::strtoll(cell.text.c_str(), nullptr, 10);
      if (d.rlen) *d.rlen = 8;
      return true;
    case 4:
      *static_cast<double*>(d.value) = std::strtod(cell.text.c_str(), nullptr);
      if (d.rlen) *d.rlen = 8;
      return true;
    case 156:  // a TIMESTAMP loses its fraction
      *static_cast<OciDate*>(d.value) = cell.date;
      if (d.rlen) *d.rlen = sizeof(OciDate);
      return true;
    case 112:
    case 187:
    case 188:
    case 232: {
      // For these types the define buffer holds Descriptor pointers that the caller allocated. The
      // fetch fills the descriptor that the slot's pointer names.
      auto* desc = *static_cast<Descriptor**>(d.value);
      desc->content = cell.text;
      desc->date = cell.date;
      desc->nanos = cell.nanos;
      return true;
    }
    case 1:
    case 8: {
      // RAW columns are handed to text defines as hex, so 16 bytes need a 32-byte buffer.
      const std::string text = col.type == 23 ? Hex(cell.text) : cell.text;
      const size_t n = std::min(text.size(), static_cast<size_t>(d.size));
      std::memcpy(d.value, text.data(), n);
      if (d.rlen) *d.rlen = static_cast<uint16_t>(n);
      if (n == text.size()) return true;
      // On a cut, the indicator carries the full length, capped at 32767. For example, SHORTS'
      // "ABCDEFGHIJ" into a 3-byte define copies "ABC" with rlen 3, indicator 10 and rcode 1406.
      if (d.ind) *d.ind = static_cast<int16_t>(std::min<size_t>(text.size(), 32767));
      if (d.rcode) *d.rcode = 1406;
      return false;
    }
  }
  // Other define types are left unwritten and count as whole.
  return true;
}

}  // namespace

extern "C" {

const char* fake_oci_log() { return g_log.c_str(); }
void fake_oci_reset() { g_log.clear(); }
void fake_oci_restart() { ++g_generation; }

// Always succeeds. The log line lets tests check the mode and character sets the backend asked
// for.
int OCIEnvNlsCreate(void** envp, uint32_t mode, void*, void*, void*, void*, size_t, void**,
                    uint16_t charset, uint16_t ncharset) {
  Log("env mode=" + std::to_string(mode) + " charset=" + std::to_string(charset) + "/" +
      std::to_string(ncharset));
  *envp = new Handle(kEnv);
  return kSuccess;
}

// Only the error, service, server and session types come from here, and statements come from
// OCIStmtPrepare2. Any other type, or a parent that is not the environment, gives kInvalid.
int OCIHandleAlloc(const void* parent, void** hndlpp, uint32_t type, size_t, void**) {
  if (!As<Handle>(parent, kEnv)) return kInvalid;
  switch (type) {
    case kErr:
      *hndlpp = new ErrorH;
      break;
    case kSvc:
      *hndlpp = new Svc;
      break;
    case kServer:
      *hndlpp = new Server;
      break;
    case kSession:
      *hndlpp = new Session;
      break;
    default:
      return kInvalid;
  }
  return kSuccess;
}

// The type argument must match the handle's own tag, otherwise nothing is freed.
int OCIHandleFree(void* h, uint32_t type) {
  auto* p = static_cast<Handle*>(h);
  if (!p || p->type != type) return kInvalid;
  switch (type) {
    case kErr:
      delete static_cast<ErrorH*>(p);
      break;
    case kSvc:
      delete static_cast<Svc*>(p);
      break;
    case kServer:
      delete static_cast<Server*>(p);
      break;
    case kSession:
      delete static_cast<Session*>(p);
      break;
    default:
      return kInvalid;
  }
  return kSuccess;
}

int OCIDescriptorAlloc(const void* parent, void** descpp, uint32_t type, size_t, void**) {
  if (!As<Handle>(parent, kEnv)) return kInvalid;
  // Only LOB locators and the three timestamp kinds can be allocated. The alloc and free log lines
  // let tests pair them up.
  if (type != kLob && type != kTimestamp && type != kTimestampTz && type != kTimestampLtz) {
    return kInvalid;
  }
  *descpp = new Descriptor(type);
  Log("descriptor alloc " + std::to_string(type));
  return kSuccess;
}

int OCIDescriptorFree(void* d, uint32_t type) {
  auto* h = static_cast<Handle*>(d);
  if (!h || h->type != type) return kInvalid;
  // Parameter descriptors come from OCIParamGet and are freed without a log line.
  if (type == kParam) {
    delete static_cast<Param*>(h);
  } else {
    Log("descriptor free " + std::to_string(type));
    delete static_cast<Descriptor*>(h);
  }
  return kSuccess;
}

int OCIAttrSet(void* h, uint32_t type, void* value, uint32_t size, uint32_t attr, void* errhp) {
  // Attribute 6 links the server and 7 the session. A value of the wrong type is stored as
  // nullptr, and OCISessionBegin then rejects a missing server.
  if (type == kSvc && As<Svc>(h, kSvc)) {
    Svc* svc = As<Svc>(h, kSvc);
    if (attr == 6) svc->server = As<Server>(value, kServer);
    if (attr == 7) svc->session = As<Session>(value, kSession);
    if (attr == 531) Log("call timeout " + std::to_string(*static_cast<uint32_t*>(value)) + " ms");
    return kSuccess;
  }
  if (type == kSession && As<Session>(h, kSession)) {
    Session* s = As<Session>(h, kSession);
    // The user and password arrive with an explicit length, not NUL-terminated.
    const std::string v(static_cast<const char*>(value), size);
    if (attr == 22) s->user = v;
    if (attr == 23) s->password = v;
    return kSuccess;
  }
  // Statement attributes are accepted and ignored.
  if (type == kStmt && As<Stmt>(h, kStmt)) return kSuccess;  // prefetch
  return Fail(errhp, 24315, "illegal attribute type");
}

int OCIAttrGet(const void* h, uint32_t type, void* value, uint32_t* sizep, uint32_t attr,
               void* errhp) {
  if (type == kStmt) {
    Stmt* st = As<Stmt>(h, kStmt);
    if (!st) return kInvalid;
    switch (attr) {
      case 24:
        *static_cast<uint16_t*>(value) = st->stmt_type;
        return kSuccess;
      case 18:
        *static_cast<uint32_t*>(value) =
            st->stmt_type == 1 && st->executed ? st->table->columns.size() : 0;
        return kSuccess;
      case 9:
        *static_cast<uint32_t*>(value) = st->row_count;
        return kSuccess;
      case 197:
        *static_cast<uint32_t*>(value) = st->rows_fetched;
        return kSuccess;
    }
  }
  if (type == kParam) {
    Param* p = As<Param>(h, kParam);
    if (!p) return kInvalid;
    const ColumnDef& c = *p->column;
    switch (attr) {
      case 4:
        *static_cast<const char**>(value) = c.name;
        if (sizep) *sizep = static_cast<uint32_t>(std::strlen(c.name));
        return kSuccess;
      case 2:
        *static_cast<uint16_t*>(value) = c.type;
        return kSuccess;
      case 1:
        *static_cast<uint16_t*>(value) = c.size;
        return kSuccess;
      case 5:
        *static_cast<int16_t*>(value) = c.precision;
        return kSuccess;
      case 6:
        *static_cast<int8_t*>(value) = c.scale;
        return kSuccess;
      case 286:
        *static_cast<uint16_t*>(value) = c.type == 1 && c.size > 3 ? c.size : 0;
        return kSuccess;
    }
  }
  return Fail(errhp, 24315, "illegal attribute type");
}

int OCIErrorGet(void* h, uint32_t recordno, unsigned char*, int32_t* code, unsigned char* buf,
                uint32_t bufsiz, uint32_t type) {
  ErrorH* e = As<ErrorH>(h, kErr);
  if (!e || type != kErr) return kInvalid;
  // Only record 1 exists. A handle whose code is still 0 reports no data.
  if (recordno != 1 || e->code == 0) return kNoData;
  *code = e->code;
  // For example, code 942 gives "ORA-00942: table or view does not exist" plus a newline, cut to
  // bufsiz by snprintf.
  std::snprintf(reinterpret_cast<char*>(buf), bufsiz, "ORA-%05d: %s\n", e->code, e->text.c_str());
  return kSuccess;
}

int OCIServerAttach(void* srvhp, void* errhp, const unsigned char* dblink, int32_t len, uint32_t) {
  if (!As<Server>(srvhp, kServer)) return kInvalid;
  const std::string name(reinterpret_cast<const char*>(dblink), static_cast<size_t>(len));
  Log("attach " + name);
  // The name must match exactly, case included.
  if (name != "FAKEDB") {
    return Fail(errhp, 12154, "TNS:could not resolve the connect identifier specified");
  }
  return kSuccess;
}

int OCIServerDetach(void* srvhp, void*, uint32_t) {
  if (!As<Server>(srvhp, kServer)) return kInvalid;
  Log("detach");
  return kSuccess;
}

int OCISessionBegin(void* svchp, void* errhp, void* usrhp, uint32_t credt, uint32_t mode) {
  Svc* svc = As<Svc>(svchp, kSvc);
  Session* s = As<Session>(usrhp, kSession);
  if (!svc || !s || !svc->server) return kInvalid;
  Log("logon " + s->user + " credt=" + std::to_string(credt) + " mode=" + std::to_string(mode));
  // The user name is compared without case and the password with case, so "SCOTT"/"tiger" logs on
  // but "scott"/"TIGER" gets ORA-01017.
  const bool expiring = Upper(s->user) == "EXPIRING";
  if ((Upper(s->user) != "SCOTT" && !expiring) || s->password != "tiger") {
    return Fail(errhp, 1017, "invalid username/password; logon denied");
  }
  svc->session = s;
  svc->logged_on = true;
  // Logging on again takes the current generation and clears lost and nls_dot, so a new logon
  // after a restart works with the default decimal comma.
  svc->generation = g_generation;
  svc->lost = false;
  svc->nls_dot = false;
  if (expiring) {
    // The warning goes into the error handle, while the call still counts as a logon with
    // kSuccessWithInfo.
    Fail(errhp, 28002, "the password will expire within 7 days");
    return kSuccessWithInfo;
  }
  return kSuccess;
}

int OCISessionEnd(void* svchp, void*, void*, uint32_t) {
  Svc* svc = As<Svc>(svchp, kSvc);
  if (!svc) return kInvalid;
  // Tests use this line to tell whether DML or PL/SQL was left uncommitted at logoff.
  Log(svc->transaction ? "logoff with open transaction" : "logoff");
  svc->logged_on = false;
  return kSuccess;
}

// After fake_oci_restart(): ORA-03113 once, then ORA-03114.
int LostConnection(Svc* svc, void* errhp) {
  // A Svc with a null pointer or a current generation passes. For example, logged on at 0, then
  // restart to 1: the next call fails 3113 and every later one 3114 until a new logon.
  if (!svc || svc->generation == g_generation) return kSuccess;
  if (svc->lost) return Fail(errhp, 3114, "not connected to ORACLE");
  svc->lost = true;
  return Fail(errhp, 3113, "end-of-file on communication channel");
}

int OCIPing(void* svchp, void* errhp, uint32_t) {
  Svc* svc = As<Svc>(svchp, kSvc);
  if (!svc) return kInvalid;
  Log("ping");
  return LostConnection(svc, errhp);
}

int OCITransCommit(void* svchp, void*, uint32_t) {
  Svc* svc = As<Svc>(svchp, kSvc);
  if (!svc) return kInvalid;
  Log("commit");
  svc->transaction = false;
  return kSuccess;
}

int OCITransRollback(void* svchp, void*, uint32_t) {
  Svc* svc = As<Svc>(svchp, kSvc);
  if (!svc) return kInvalid;
  // Logged only when DML or PL/SQL has run since the last commit, so an idle rollback leaves no
  // trace.
  if (svc->transaction) Log("rollback");
  svc->transaction = false;
  return kSuccess;
}

int OCIStmtPrepare2(void* svchp, void** stmtp, void* errhp, const unsigned char* sql, uint32_t len,
                    const unsigned char*, uint32_t, uint32_t, uint32_t) {
  Svc* svc = As<Svc>(svchp, kSvc);
  if (!svc || !As<ErrorH>(errhp, kErr)) return kInvalid;
  // Checked before anything else, so preparing on a logged-off service fails with ORA-03114
  // without creating a statement.
  if (!svc->logged_on) return Fail(errhp, 3114, "not connected to ORACLE");
  auto* st = new Stmt;
  st->sql.assign(reinterpret_cast<const char*>(sql), len);
  st->stmt_type = StatementType(st->sql);
  st->placeholders = Placeholders(st->sql);
  st->svc = svc;
  const std::string upper = Upper(st->sql);
  st->table = &Tables()[0];
  // Matches "FROM <name>" in the upper-cased text, and a later table in the list overrides an
  // earlier one. Text with no match falls back to T.
  for (const Table& t : Tables()) {
    if (upper.find("FROM " + t.name) != std::string::npos) st->table = &t;
  }
  *stmtp = st;
  return kSuccess;
}

// Deleting the statement also frees its binds and defines, so handles the caller got from them are
// dead afterwards.
int OCIStmtRelease(void* stmtp, void*, const unsigned char*, uint32_t, uint32_t mode) {
  Stmt* st = As<Stmt>(stmtp, kStmt);
  if (!st) return kInvalid;
  if (mode != 0) Log("release mode=" + std::to_string(mode));
  delete st;
  return kSuccess;
}

int OCIBindByName(void* stmtp, void** bindp, void* errhp, const unsigned char* placeholder,
                  int32_t len, void* value, int32_t size, uint16_t dty, void* ind, uint16_t* alen,
                  uint16_t*, uint32_t, uint32_t*, uint32_t) {
  Stmt* st = As<Stmt>(stmtp, kStmt);
  if (!st) return kInvalid;
  std::string name(reinterpret_cast<const char*>(placeholder), static_cast<size_t>(len));
  // Accepts the name with or without a leading colon and in any case. Binding the same name twice
  // keeps both binds, and both are logged at execute.
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  name = Upper(name);
  bool known = false;
  for (const std::string& n : st->placeholders) known = known || n == name;
  if (!known) return Fail(errhp, 1036, "illegal variable name/number");
  auto* b = new BindH;
  b->name = name;
  b->value = value;
  b->size = size;
  b->dty = dty;
  b->ind = static_cast<int16_t*>(ind);
  b->alen = alen;
  st->binds.push_back(b);
  *bindp = b;
  return kSuccess;
}

int OCIStmtExecute(void* svchp, void* stmtp, void* errhp, uint32_t iters, uint32_t, const void*,
                   void*, uint32_t mode) {
  Svc* svc = As<Svc>(svchp, kSvc);
  Stmt* st = As<Stmt>(stmtp, kStmt);
  if (!svc || !st) return kInvalid;
  // Every placeholder needs at least one bind before anything is logged or run.
  for (const std::string& n : st->placeholders) {
    bool bound = false;
    for (const BindH* b : st->binds) bound = bound || b->name == n;
    if (!bound) return Fail(errhp, 1008, "not all variables bound");
  }
  for (const BindH* b : st->binds) Log("bind " + b->name + "=" + DescribeBind(*b));
  Log("execute iters=" + std::to_string(iters) + " mode=" + std::to_string(mode) + ": " + st->sql);
  // Binds and the SQL are logged before the lost-connection check, so the log shows the attempt
  // even when it fails.
  if (const int rc = LostConnection(svc, errhp); rc != kSuccess) return rc;
  if (st->sql.find("NO_SUCH_TABLE") != std::string::npos) {
    return Fail(errhp, 942, "table or view does not exist");
  }
  if (Upper(st->sql).find("NLS_NUMERIC_CHARACTERS = '.,'") != std::string::npos) {
    svc->nls_dot = true;
  }
  st->rows = st->table->rows;
  // The bind's text is converted with the session's decimal mark. With the default ',', "1,5"
  // becomes 1.5 and "1.5" fails ORA-01722. After NLS_NUMERIC_CHARACTERS = '.,' has run, the
  // reverse holds.
  if (st->table->name == "NLS_PROBE") {
    // TO_NUMBER(:V) with the session's decimal mark.
    std::string v;
    for (const BindH* b : st->binds) {
      if (b->name == "V" && b->alen) v.assign(static_cast<char*>(b->value), *b->alen);
    }
    const char mark = svc->nls_dot ? '.' : ',';
    for (char& c : v) {
      if (c == mark) {
        c = '.';
      } else if (c == '.' || c == ',') {
        return Fail(errhp, 1722, "invalid number");
      }
    }
    st->rows[0][0] = Text(v);
  }
  // SELECT needs iters 0, and any other statement needs at least 1. This is checked after the
  // table and NLS handling, so those errors come first.
  if (st->stmt_type == 1) {
    if (iters != 0) return Fail(errhp, 24337, "statement handle not prepared");
  } else if (iters == 0) {
    return Fail(errhp, 24333, "zero iteration count");
  }
  if (st->stmt_type >= 2 && st->stmt_type <= 4) {
    st->row_count = 3;
    svc->transaction = true;
  }
  if (st->stmt_type == 8 || st->stmt_type == 9) {
    for (BindH* b : st->binds) {
      if (b->dty != 1 || !b->alen) continue;
      // A null text bind becomes "WAS NULL". For example, a 5-byte buffer takes "hello" as "HELLO"
      // but fails with ORA-06502 on a null, since the 8 bytes do not fit.
      std::string v = b->ind && *b->ind == -1 ? "WAS NULL"
                                              : std::string(static_cast<char*>(b->value), *b->alen);
      v = Upper(v);
      if (static_cast<int32_t>(v.size()) > b->size) {
        return Fail(errhp, 6502,
                    "PL/SQL: numeric or value error: character string buffer too small");
      }
      std::memcpy(b->value, v.data(), v.size());
      *b->alen = static_cast<uint16_t>(v.size());
      if (b->ind) *b->ind = 0;
    }
    // PL/SQL counts as an open transaction, like DML, until it is committed.
    svc->transaction = true;
  }
  // This mode bit makes the execute commit: it is logged and clears the open transaction.
  if (mode & 0x20) {
    Log("commit on success");
    svc->transaction = false;
  }
  st->executed = true;
  // Each execute restarts the fetch cursor at the first row.
  st->next_row = 0;
  return kSuccess;
}

int OCIParamGet(const void* h, uint32_t type, void* errhp, void** parmdpp, uint32_t pos) {
  Stmt* st = As<Stmt>(h, kStmt);
  if (!st || type != kStmt) return kInvalid;
  // Positions are 1-based and exist only on an executed SELECT.
  if (st->stmt_type != 1 || !st->executed || pos < 1 || pos > st->table->columns.size()) {
    return Fail(errhp, 24334, "no descriptor for this position");
  }
  auto* p = new Param;
  p->column = &st->table->columns[pos - 1];
  *parmdpp = p;
  return kSuccess;
}

int OCIDefineByPos(void* stmtp, void** defnp, void* errhp, uint32_t pos, void* value, int32_t size,
                   uint16_t dty, void* ind, uint16_t* rlen, uint16_t* rcode, uint32_t) {
  Stmt* st = As<Stmt>(stmtp, kStmt);
  if (!st) return kInvalid;
  if (pos < 1 || pos > st->table->columns.size()) {
    return Fail(errhp, 1007, "variable not in select list");
  }
  const uint16_t type = st->table->columns[pos - 1].type;
  const bool lob = type == 112, stamp = type == 187 || type == 188 || type == 232;
  // A LOB or timestamp define needs a column of that kind. Text, number and date defines are
  // accepted on any column.
  if ((dty == 112 && !lob) || ((dty == 187 || dty == 188 || dty == 232) && !stamp)) {
    return Fail(errhp, 932, "inconsistent datatypes");
  }
  // Gaps left by defining later positions first stay nullptr, and the fetch skips those columns.
  if (st->defines.size() < pos) st->defines.resize(pos, nullptr);
  auto* d = new DefineH;
  d->value = value;
  d->size = size;
  d->dty = dty;
  d->ind = static_cast<int16_t*>(ind);
  d->rlen = rlen;
  d->rcode = rcode;
  // Redefining a position frees the previous define, so a handle from the earlier call must no
  // longer be used.
  delete st->defines[pos - 1];
  st->defines[pos - 1] = d;
  *defnp = d;
  return kSuccess;
}

int OCIStmtFetch2(void* stmtp, void* errhp, uint32_t nrows, uint16_t, int32_t, uint32_t) {
  Stmt* st = As<Stmt>(stmtp, kStmt);
  if (!st) return kInvalid;
  if (st->stmt_type != 1 || !st->executed) return Fail(errhp, 1002, "fetch out of sequence");
  // Cleared before the connection check, so a failed fetch reports 0 rows fetched.
  st->rows_fetched = 0;
  if (const int rc = LostConnection(st->svc, errhp); rc != kSuccess) return rc;
  Log("fetch " + std::to_string(nrows));
  bool whole = true;
  // Row `n` of the batch goes to slot `n` of each define array.
  for (; st->rows_fetched < nrows && st->next_row < st->rows.size(); ++st->rows_fetched) {
    for (size_t c = 0; c < st->table->columns.size(); ++c) {
      const DefineH* d = c < st->defines.size() ? st->defines[c] : nullptr;
      if (!d) continue;
      const Cell& cell = st->rows[st->next_row][c];
      if (cell.null && !d->ind) return Fail(errhp, 1405, "fetched column value is NULL");
      // WriteCell is called before the && so that a cut cell earlier in the batch does not skip
      // writing the cells after it.
      whole = WriteCell(cell, st->table->columns[c], SlotOf(*d, st->rows_fetched)) && whole;
    }
    ++st->next_row;
  }
  // A short batch returns kNoData even when it filled some rows. The caller reads the count from
  // rows_fetched: fetching 10 from T fills 2 slots and returns kNoData.
  if (st->rows_fetched < nrows) return kNoData;
  if (!whole) {
    // Truncation is reported only on a full batch; a short batch reports kNoData instead.
    Fail(errhp, 24345, "A Truncation or null fetch error occurred");
    return kSuccessWithInfo;
  }
  return kSuccess;
}

int OCILobRead2(void* svchp, void* errhp, void* locp, uint64_t* byte_amtp, uint64_t*,
                uint64_t offset, void* bufp, uint64_t bufl, uint8_t piece, void*, void*, uint16_t,
                uint8_t) {
  Svc* svc = As<Svc>(svchp, kSvc);
  auto* lob = As<Descriptor>(locp, kLob);
  if (!svc || !lob) return kInvalid;
  if (const int rc = LostConnection(svc, errhp); rc != kSuccess) return rc;
  // One position is shared by all locators, so one piecewise read must finish before another
  // locator is read.
  static size_t position = 0;  // of the streaming read in progress
  // Piece 0 or 1 starts a read at the 1-based offset. Any other piece continues from where the
  // last call stopped.
  if (piece == 1 || piece == 0) position = offset - 1;
  // At most 1000 bytes per call. The 5,001-byte XML read with piece 1 takes five 1000-byte pieces
  // returning kNeedData, then a last 1-byte piece returning kSuccess.
  const size_t n = std::min<size_t>({bufl, 1000, lob->content.size() - position});
  std::memcpy(bufp, lob->content.data() + position, n);
  position += n;
  *byte_amtp = n;
  Log("lob read " + std::to_string(n));
  // Piece 0 returns kSuccess after its single piece, even if bytes remain.
  return position < lob->content.size() && piece != 0 ? kNeedData : kSuccess;
}

int OCIDateTimeGetDate(void* env, void*, const void* dt, int16_t* yr, uint8_t* mnth, uint8_t* dy) {
  const auto* d = static_cast<const Descriptor*>(dt);
  // Reads the date that the fetch copied into a timestamp descriptor. LOB locators and handles of
  // other types are rejected.
  if (!As<Handle>(env, kEnv) || !d ||
      (d->type != kTimestamp && d->type != kTimestampTz && d->type != kTimestampLtz)) {
    return kInvalid;
  }
  *yr = d->date.year;
  *mnth = d->date.month;
  *dy = d->date.day;
  return kSuccess;
}

int OCIDateTimeGetTime(void* env, void*, void* dt, uint8_t* hr, uint8_t* mm, uint8_t* ss,
                       uint32_t* fsec) {
  const auto* d = static_cast<const Descriptor*>(dt);
  if (!As<Handle>(env, kEnv) || !d ||
      (d->type != kTimestamp && d->type != kTimestampTz && d->type != kTimestampLtz)) {
    return kInvalid;
  }
  *hr = d->date.hour;
  *mm = d->date.minute;
  *ss = d->date.second;
  *fsec = d->nanos;
  return kSuccess;
}

}  // extern "C"
