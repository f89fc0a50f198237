// The client library's own handles, descriptors and constants: a stand-in
// libclntsh.so whose statements run on the embedded ERP (SQLite through the
// service's Oracle-dialect translator, the ERP's functions and procedures).
//
// Nothing here is exported: only the OCI entry points leave the library
// (exports.map).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace oci_sqlite {

// Return codes.
constexpr int kSuccess = 0;
constexpr int kSuccessWithInfo = 1;
constexpr int kNeedData = 99;
constexpr int kNoData = 100;
constexpr int kError = -1;
constexpr int kInvalidHandle = -2;

// Handle and descriptor types.
enum : uint32_t {
  kHtypeEnv = 1,
  kHtypeError = 2,
  kHtypeSvcctx = 3,
  kHtypeStmt = 4,
  kHtypeBind = 5,
  kHtypeDefine = 6,
  kHtypeDescribe = 7,
  kHtypeServer = 8,
  kHtypeSession = 9,
  kDtypeLob = 50,
  kDtypeParam = 53,
  kDtypeTimestamp = 68,
  kDtypeTimestampTz = 69,
  kDtypeTimestampLtz = 70,
};

// External data types.
enum : uint16_t {
  kSqltChr = 1,
  kSqltNum = 2,
  kSqltInt = 3,
  kSqltFlt = 4,
  kSqltStr = 5,
  kSqltVnu = 6,
  kSqltLng = 8,
  kSqltDat = 12,
  kSqltBfloat = 21,
  kSqltBdouble = 22,
  kSqltBin = 23,
  kSqltLbi = 24,
  kSqltUin = 68,
  kSqltAfc = 96,
  kSqltIbfloat = 100,
  kSqltIbdouble = 101,
  kSqltClob = 112,
  kSqltBlob = 113,
  kSqltOdt = 156,
  kSqltTimestamp = 187,
  kSqltTimestampTz = 188,
  kSqltTimestampLtz = 232,
};

// Statement types.
enum : uint16_t {
  kStmtUnknown = 0,
  kStmtSelect = 1,
  kStmtUpdate = 2,
  kStmtDelete = 3,
  kStmtInsert = 4,
  kStmtCreate = 5,
  kStmtDrop = 6,
  kStmtAlter = 7,
  kStmtBegin = 8,
  kStmtDeclare = 9,
  kStmtCall = 10,
  kStmtMerge = 16,
};

constexpr uint32_t kCommitOnSuccess = 0x20;
constexpr uint32_t kDescribeOnly = 0x10;
constexpr uint32_t kParseOnly = 0x100;

// An Oracle error: its number and whole text ("ORA-nnnnn: …").
struct OraError {
  int code = 0;
  std::string text;
};

// Raised inside the library; entry points turn it into a status and the
// error handle's record.
struct Failure {
  int code;
  std::string message;  // without the "ORA-nnnnn: " prefix
};

// Oracle's text of error `code` (the part after "ORA-nnnnn: ").
std::string ErrorText(int code);
[[noreturn]] void Fail(int code, const std::string& message = "");

struct Handle {
  explicit Handle(uint32_t t) : type(t) {}
  virtual ~Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  uint32_t magic = 0x0C15'0117;
  uint32_t type;
};

struct Env : Handle {
  Env() : Handle(kHtypeEnv) {}
  OraError error;  // allocation failures, read with OCI_HTYPE_ENV
};

struct ErrorHandle : Handle {
  ErrorHandle() : Handle(kHtypeError) {}
  OraError error;
};

// Session settings that change how values cross as text.
struct Nls {
  char decimal = '.';
  char group = ',';
  std::string date_format = "DD-MON-RR";
};

struct Server : Handle {
  Server() : Handle(kHtypeServer) {}
  std::string path;  // the embedded ERP database file
  bool attached = false;
  bool dead = false;  // lost its connection: every call fails with ORA-03114
};

struct Session : Handle {
  Session() : Handle(kHtypeSession) {}
  ~Session() override;
  std::string user, password;
  sqlite3* db = nullptr;  // open while the session is
  uint64_t inode = 0;     // of the database file at logon
  // Prepared statements by SQLite text (the server's shared pool).
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  Nls nls;
  // NLS_SESSION_PARAMETERS by name (session_nls.h).
  std::map<std::string, std::string> nls_parameters;
  bool transaction = false;  // a transaction is open (the first change opened it)
};

struct Svc : Handle {
  Svc() : Handle(kHtypeSvcctx) {}
  Server* server = nullptr;
  Session* session = nullptr;
  // Made by OCILogon2, freed by OCILogoff.
  std::unique_ptr<Server> own_server;
  std::unique_ptr<Session> own_session;
  uint32_t call_timeout_ms = 0;
  uint32_t stmt_cache_size = 20;
};

// A value as the embedded ERP stores it.
struct Cell {
  int type = SQLITE_NULL;  // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB, _NULL
  int64_t integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

// What a describe says of one select-list column.
struct ColumnInfo {
  std::string name;
  uint16_t type = kSqltChr;
  uint16_t size = 4000;
  int16_t precision = 0;
  int8_t scale = 0;
  uint16_t char_size = 0;
  uint8_t nullable = 1;
};

struct BindHandle : Handle {
  BindHandle() : Handle(kHtypeBind) {}
  std::string name;  // upper case, without the colon
  void* value = nullptr;
  int64_t size = 0;
  uint16_t dty = 0;
  int16_t* ind = nullptr;
  uint16_t* alen16 = nullptr;
  uint32_t* alen32 = nullptr;
  uint16_t* rcode = nullptr;
};

struct DefineHandle : Handle {
  DefineHandle() : Handle(kHtypeDefine) {}
  void* value = nullptr;
  int64_t size = 0;
  uint16_t dty = 0;
  int16_t* ind = nullptr;
  uint16_t* rlen16 = nullptr;
  uint32_t* rlen32 = nullptr;
  uint16_t* rcode = nullptr;
};

struct Stmt : Handle {
  Stmt() : Handle(kHtypeStmt) {}
  Svc* svc = nullptr;
  std::string sql;
  uint16_t stmt_type = kStmtUnknown;
  std::vector<std::string> placeholders;  // distinct, upper case, in order
  std::vector<std::string> occurrences;   // every placeholder, in order
  std::vector<std::unique_ptr<BindHandle>> binds;
  std::vector<std::unique_ptr<DefineHandle>> defines;  // by position - 1
  bool described = false;
  bool executed = false;
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<Cell>> rows;
  size_t next_row = 0;
  uint64_t row_count = 0;
  uint32_t rows_fetched = 0;
  uint32_t prefetch = 1;
  uint16_t parse_error_offset = 0;
  Nls nls;  // the session's, as of execute
};

struct Param : Handle {
  Param() : Handle(kDtypeParam) {}
  ColumnInfo column;
  const std::string* name = nullptr;  // the statement's copy, as long as it lives
};

struct Lob : Handle {
  Lob() : Handle(kDtypeLob) {}
  std::string data;  // UTF-8 text of the CLOB
  bool initialized = false;
  // Polling read in progress: byte position of the next piece and bytes left.
  bool streaming = false;
  size_t stream_pos = 0;
  size_t stream_left = 0;
};

struct Timestamp : Handle {
  explicit Timestamp(uint32_t t) : Handle(t) {}
  int16_t year = 1;
  uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
  uint32_t fsec = 0;  // nanoseconds
};

// Checks the handle's tag; nullptr when `h` is not a live handle of `type`.
template <typename T>
T* As(const void* h, uint32_t type) {
  auto* p = static_cast<Handle*>(const_cast<void*>(h));
  if (!p || p->magic != 0x0C15'0117 || p->type != type) return nullptr;
  return static_cast<T*>(p);
}

}  // namespace oci_sqlite
