// The OCI entry points, as the client library exports them. Each checks its
// handles (OCI_INVALID_HANDLE for a wrong one), clears and fills the error
// handle, and answers OCI's status codes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "convert.h"
#include "engine.h"
#include "faults.h"
#include "number.h"
#include "oci_sqlite.h"
#include "placeholders.h"

// How the build exports a symbol from the library (QK_OCI_EXPORT_ATTRIBUTE).
#define OCI_EXPORT extern "C" QK_OCI_EXPORT_ATTRIBUTE

namespace oci_sqlite {
namespace {

// Attribute ids (reused across handle types).
enum : uint32_t {
  // Ids follow OCI's numbering, and some values repeat: kAttrScale and kAttrServer are both 6,
  // kAttrIsNull and kAttrSession are both 7. OCIAttrSet and OCIAttrGet tell them apart only by
  // switching on the handle type first, so one switch must never mix attributes of different
  // handle types.
  kAttrDataSize = 1,
  kAttrDataType = 2,
  kAttrName = 4,
  kAttrPrecision = 5,
  kAttrScale = 6,
  kAttrServer = 6,
  kAttrIsNull = 7,
  kAttrSession = 7,
  kAttrRowCount = 9,
  kAttrPrefetchRows = 11,
  kAttrPrefetchMemory = 13,
  kAttrParamCount = 18,
  kAttrUsername = 22,
  kAttrPassword = 23,
  kAttrStmtType = 24,
  kAttrCharsetId = 31,
  kAttrCharsetForm = 32,
  kAttrParseErrorOffset = 129,
  kAttrServerStatus = 143,
  kAttrStmtCacheSize = 176,
  kAttrRowsFetched = 197,
  kAttrCharUsed = 285,
  kAttrCharSize = 286,
  kAttrModule = 366,
  kAttrAction = 367,
  kAttrClientInfo = 368,
  kAttrDriverName = 424,
  kAttrDefaultLobPrefetchSize = 438,
  kAttrUb8RowCount = 457,
  kAttrTransactionInProgress = 484,
  kAttrCallTimeout = 531,
};

// Builds the text that OCIErrorGet hands back: the code padded to five digits, then the Failure's
// own message or, when that is empty, ErrorText's text for the code, then a newline. Example: code
// 1017 with no message gives "ORA-01017: " followed by ErrorText(1017) and "\n". The 16-byte
// prefix fits "ORA-", a five-digit code and ": ".
std::string Record(const Failure& f) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", f.code);
  return prefix + (f.message.empty() ? ErrorText(f.code) : f.message) + "\n";
}

// Runs one call: the error handle is cleared, faults are injected, and a
// Failure becomes OCI_ERROR with its record.
template <typename F>
int Call(const char* name, void* errhp, Svc* svc, F&& body) {
  // An unusable error handle answers OCI_INVALID_HANDLE before anything runs, so the body never
  // gets a null handle.
  ErrorHandle* err = As<ErrorHandle>(errhp, kHtypeError);
  if (!err) return kInvalidHandle;
  // Clearing first means a call that succeeds leaves no stale record from an earlier failure, and
  // OCIErrorGet then answers OCI_NO_DATA.
  err->error = {};
  try {
    // CheckFaults runs before the body, so an injected failure for this entry point (and this
    // service context, when one is given) is reported exactly like a real Failure, and the body
    // never runs.
    CheckFaults(name, svc);
    return body(*err);
  } catch (const Failure& f) {
    // Only Failure is caught; any other exception passes through to the caller.
    err->error = {f.code, Record(f)};
    return kError;
  }
}

// Writes the value's raw bytes into the caller's buffer and reports their count, so the chosen T
// fixes how much room the caller needs: Put<uint16_t> writes 2 bytes, Put<uint64_t> writes 8.
template <typename T>
void Put(void* out, uint32_t* sizep, T value) {
  std::memcpy(out, &value, sizeof value);
  if (sizep) *sizep = sizeof value;
}

// Precondition for calls that need a live session. A missing or detached server fails first, with
// ORA-03114. A missing session, or one without an open db, then fails with ORA-01012. The session
// is returned so that callers such as OCITransCommit can use it directly.
Session& LoggedOn(Svc& svc) {
  if (!svc.server || !svc.server->attached) Fail(3114);
  if (!svc.session || !svc.session->db) Fail(1012);
  return *svc.session;
}

// Reads OCI text arguments. A null pointer gives the empty string, and a negative length means the
// text is NUL-terminated. Otherwise exactly len bytes are taken, embedded NULs included.
std::string Text(const unsigned char* p, int64_t len) {
  if (!p) return "";
  if (len < 0) return reinterpret_cast<const char*>(p);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
}

// Counts the UTF-16 code units in the UTF-8 bytes [from, to). Continuation bytes (10xxxxxx) are
// skipped. A lead byte of 0xF0 or more starts a four-byte character, which needs a surrogate pair
// and counts 2; any other lead counts 1. Example: "aé😀" (1+2+4 bytes) gives 1+1+2 = 4 units.
size_t Utf16Units(const std::string& s, size_t from, size_t to) {
  size_t units = 0;
  for (size_t i = from; i < to; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Byte position after `units` UTF-16 units from `from`.
size_t AdvanceUnits(const std::string& s, size_t from, size_t units) {
  size_t i = from;
  while (i < s.size() && units > 0) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the character's byte length; any non-ASCII lead below 0xE0 is taken as
    // two bytes.
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const size_t u = c >= 0xF0 ? 2 : 1;
    // A four-byte character is never split. When only one unit is left, the loop stops before it,
    // so asking for 1 unit from "😀x" returns `from` unchanged.
    if (u > units) break;
    units -= u;
    i += len;
  }
  // Clamped because a character cut short at the end of s can push i past its size.
  return std::min(i, s.size());
}

// The longest prefix of s[from, from+max) that ends on a character boundary.
size_t WholeChars(const std::string& s, size_t from, size_t max) {
  // When the window reaches the end of s, it is returned whole. Otherwise end steps back while it
  // sits on a continuation byte, so the cut never falls inside a character. Example: s = "aé"
  // (bytes 61 C3 A9), from 0, max 2: end = 2 sits on A9, steps back to 1, and the answer is 1. A
  // result of 0 means not even one character fits.
  size_t end = std::min(s.size(), from + max);
  if (end < s.size()) {
    while (end > from && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  }
  return end - from;
}

}  // namespace
}  // namespace oci_sqlite

using namespace oci_sqlite;

// The Env is allocated and stored in *envp even when the character sets are rejected, so the
// caller can read ORA-12705 from it with OCIErrorGet using the env type. The handle stays
// allocated in that case. The memory callbacks and the extra size are ignored.
OCI_EXPORT int OCIEnvNlsCreate(void** envp, uint32_t, void*, void*, void*, void*, size_t,
                               void** usrmempp, uint16_t charset, uint16_t ncharset) {
  if (!envp) return kInvalidHandle;
  auto* env = new Env;
  *envp = env;
  if (usrmempp) *usrmempp = nullptr;
  // Both character sets are given or neither; this library speaks AL32UTF8.
  if ((charset == 0) != (ncharset == 0) || (charset != 0 && charset != 873)) {
    // The record goes on the Env itself because no error handle can exist yet.
    env->error = {12705,
                  "ORA-12705: Cannot access NLS data files or invalid environment specified\n"};
    return kError;
  }
  return kSuccess;
}

// Zero for both character sets passes the check in OCIEnvNlsCreate.
OCI_EXPORT int OCIEnvCreate(void** envp, uint32_t mode, void* ctxp, void* m, void* r, void* f,
                            size_t xtra, void** usrmempp) {
  return OCIEnvNlsCreate(envp, mode, ctxp, m, r, f, xtra, usrmempp, 0, 0);
}

// Only error, service-context, server and session handles come from here, and each needs a valid
// Env parent. Statements come from OCIStmtPrepare2, and bind and define handles come from the bind
// and define calls. The extra memory size is ignored, and *usrmempp is set to null when given.
OCI_EXPORT int OCIHandleAlloc(const void* parent, void** hndlpp, uint32_t type, size_t,
                              void** usrmempp) {
  if (!As<Env>(parent, kHtypeEnv) || !hndlpp) return kInvalidHandle;
  if (usrmempp) *usrmempp = nullptr;
  switch (type) {
    case kHtypeError:
      *hndlpp = new ErrorHandle;
      return kSuccess;
    case kHtypeSvcctx:
      *hndlpp = new Svc;
      return kSuccess;
    case kHtypeServer:
      *hndlpp = new Server;
      return kSuccess;
    case kHtypeSession:
      *hndlpp = new Session;
      return kSuccess;
    default:
      return kInvalidHandle;
  }
}

OCI_EXPORT int OCIHandleFree(void* h, uint32_t type) {
  auto* p = As<Handle>(h, type);
  // Bind and define handles are refused because their Stmt holds them in binds and defines, and
  // they go when the Stmt goes.
  if (!p || type == kHtypeBind || type == kHtypeDefine) return kInvalidHandle;
  // The tag is cleared before delete, so the object no longer carries the magic that As<> checks
  // for.
  p->magic = 0;
  delete p;
  return kSuccess;
}

OCI_EXPORT int OCIDescriptorAlloc(const void* parent, void** descpp, uint32_t type, size_t,
                                  void** usrmempp) {
  if (!As<Env>(parent, kHtypeEnv) || !descpp) return kInvalidHandle;
  if (usrmempp) *usrmempp = nullptr;
  switch (type) {
    // LOB locators and the three timestamp kinds only. A Timestamp keeps the kind it was made as,
    // which the OCIDateTime functions check.
    case kDtypeLob:
      *descpp = new Lob;
      return kSuccess;
    case kDtypeTimestamp:
    case kDtypeTimestampTz:
    case kDtypeTimestampLtz:
      *descpp = new Timestamp(type);
      return kSuccess;
    default:
      return kInvalidHandle;
  }
}

OCI_EXPORT int OCIDescriptorFree(void* d, uint32_t type) {
  auto* p = As<Handle>(d, type);
  if (!p) return kInvalidHandle;
  p->magic = 0;
  delete p;
  return kSuccess;
}

// Records live on error handles and, for OCIEnvNlsCreate's failure, on the Env. Each holds at most
// one record, so only record 1 exists, and a cleared record (code 0) answers OCI_NO_DATA. The
// sqlstate argument is ignored.
OCI_EXPORT int OCIErrorGet(void* hndlp, uint32_t recordno, unsigned char*, int32_t* errcodep,
                           unsigned char* bufp, uint32_t bufsiz, uint32_t type) {
  const OraError* e = nullptr;
  if (type == kHtypeError) {
    if (auto* h = As<ErrorHandle>(hndlp, kHtypeError)) e = &h->error;
  } else if (type == kHtypeEnv) {
    if (auto* h = As<Env>(hndlp, kHtypeEnv)) e = &h->error;
  }
  if (!e) return kInvalidHandle;
  if (recordno != 1 || e->code == 0) return kNoData;
  if (errcodep) *errcodep = e->code;
  // The text is cut to bufsiz - 1 bytes and always NUL-terminated. With bufsiz 10, "ORA-01017:
  // ..." becomes "ORA-01017" plus a terminator. The cut counts bytes, not characters.
  if (bufp && bufsiz > 0) {
    const size_t n = std::min<size_t>(e->text.size(), bufsiz - 1);
    std::memcpy(bufp, e->text.data(), n);
    bufp[n] = 0;
  }
  return kSuccess;
}

OCI_EXPORT int OCIAttrSet(void* h, uint32_t type, void* value, uint32_t size, uint32_t attr,
                          void* errhp) {
  // Dispatch is by handle type, then by attribute. A known handle type with an attribute not
  // listed here falls through to ORA-24315. A type that As<Handle> rejects answers
  // OCI_INVALID_HANDLE instead. Fault injection runs without a service context.
  return Call("OCIAttrSet", errhp, nullptr, [&](ErrorHandle&) {
    if (type == kHtypeSvcctx) {
      Svc* svc = As<Svc>(h, kHtypeSvcctx);
      if (!svc) return kInvalidHandle;
      switch (attr) {
        case kAttrServer:
          // Only the raw pointer is stored. Unlike OCILogon2's own_server and own_session, the Svc
          // does not own a server or session attached this way, so the caller keeps both alive.
          svc->server = As<Server>(value, kHtypeServer);
          return svc->server ? kSuccess : kInvalidHandle;
        case kAttrSession:
          svc->session = As<Session>(value, kHtypeSession);
          return svc->session ? kSuccess : kInvalidHandle;
        case kAttrCallTimeout:
          // Numeric attributes are read as a uint32_t from value; size is not consulted.
          svc->call_timeout_ms = *static_cast<uint32_t*>(value);
          return kSuccess;
        case kAttrStmtCacheSize:
          svc->stmt_cache_size = *static_cast<uint32_t*>(value);
          return kSuccess;
      }
    } else if (type == kHtypeSession) {
      Session* s = As<Session>(h, kHtypeSession);
      if (!s) return kInvalidHandle;
      switch (attr) {
        case kAttrUsername:
          // size is unsigned here, so Text always takes exactly size bytes and never looks for a
          // terminator.
          s->user = Text(static_cast<unsigned char*>(value), size);
          return kSuccess;
        case kAttrPassword:
          s->password = Text(static_cast<unsigned char*>(value), size);
          return kSuccess;
        // Accepted and dropped: nothing stores these values.
        case kAttrModule:
        case kAttrAction:
        case kAttrClientInfo:
        case kAttrDriverName:
        case kAttrDefaultLobPrefetchSize:
          return kSuccess;
      }
    } else if (type == kHtypeStmt) {
      Stmt* st = As<Stmt>(h, kHtypeStmt);
      if (!st) return kInvalidHandle;
      if (attr == kAttrPrefetchRows) {
        st->prefetch = *static_cast<uint32_t*>(value);
        return kSuccess;
      }
      // Prefetch memory is accepted but not stored; only the row count is kept.
      if (attr == kAttrPrefetchMemory) return kSuccess;
    } else if (!As<Handle>(h, type)) {
      return kInvalidHandle;
    }
    Fail(24315);
  });
}

OCI_EXPORT int OCIAttrGet(const void* h, uint32_t type, void* out, uint32_t* sizep, uint32_t attr,
                          void* errhp) {
  return Call("OCIAttrGet", errhp, nullptr, [&](ErrorHandle&) {
    if (type == kDtypeParam || type == kHtypeDescribe) {
      // Both descriptor types are checked as a kDtypeParam object, so either must be a Param made
      // by OCIParamGet.
      const Param* p = As<Param>(h, kDtypeParam);
      if (!p) return kInvalidHandle;
      const ColumnInfo& c = p->column;
      // The charset form and id below are non-zero only for character and character-LOB columns;
      // every other type reads 0 for both.
      const bool text =
          c.type == kSqltChr || c.type == kSqltAfc || c.type == kSqltClob || c.type == kSqltLng;
      switch (attr) {
        case kAttrDataSize:
          Put<uint16_t>(out, sizep, c.size);
          return kSuccess;
        case kAttrDataType:
          Put<uint16_t>(out, sizep, c.type);
          return kSuccess;
        case kAttrName:
          *static_cast<const char**>(out) = p->name->c_str();
          if (sizep) *sizep = static_cast<uint32_t>(p->name->size());
          return kSuccess;
        case kAttrPrecision:
          Put<int16_t>(out, sizep, c.precision);
          return kSuccess;
        case kAttrScale:
          Put<int8_t>(out, sizep, c.scale);
          return kSuccess;
        case kAttrIsNull:
          Put<uint8_t>(out, sizep, c.nullable);
          return kSuccess;
        case kAttrCharSize:
          Put<uint16_t>(out, sizep, c.char_size);
          return kSuccess;
        case kAttrCharUsed:
          // Always 0, so column sizes read as byte counts.
          Put<uint8_t>(out, sizep, 0);
          return kSuccess;
        case kAttrCharsetForm:
          Put<uint8_t>(out, sizep, text ? 1 : 0);
          return kSuccess;
        case kAttrCharsetId:
          Put<uint16_t>(out, sizep, text ? 873 : 0);
          return kSuccess;
      }
    } else if (type == kHtypeStmt) {
      const Stmt* st = As<Stmt>(h, kHtypeStmt);
      if (!st) return kInvalidHandle;
      switch (attr) {
        case kAttrStmtType:
          Put<uint16_t>(out, sizep, st->stmt_type);
          return kSuccess;
        case kAttrParamCount:
          // A statement without a select list has none to count.
          if (!st->described && !st->executed) Fail(24338);
          // After an execute without a describe, the count is 0 rather than an error.
          Put<uint32_t>(out, sizep, st->described ? static_cast<uint32_t>(st->columns.size()) : 0u);
          return kSuccess;
        case kAttrRowCount:
          // The 32-bit form truncates row_count; kAttrUb8RowCount gives the full 64 bits.
          Put<uint32_t>(out, sizep, static_cast<uint32_t>(st->row_count));
          return kSuccess;
        case kAttrUb8RowCount:
          Put<uint64_t>(out, sizep, st->row_count);
          return kSuccess;
        case kAttrRowsFetched:
          Put<uint32_t>(out, sizep, st->rows_fetched);
          return kSuccess;
        case kAttrPrefetchRows:
          Put<uint32_t>(out, sizep, st->prefetch);
          return kSuccess;
        case kAttrParseErrorOffset:
          Put<uint16_t>(out, sizep, st->parse_error_offset);
          return kSuccess;
      }
    } else if (type == kHtypeServer) {
      const Server* srv = As<Server>(h, kHtypeServer);
      if (!srv) return kInvalidHandle;
      if (attr == kAttrServerStatus) {
        // Reads 1 only for a server that is attached and not flagged dead.
        Put<uint32_t>(out, sizep, srv->attached && !srv->dead ? 1u : 0u);
        return kSuccess;
      }
    } else if (type == kHtypeSvcctx) {
      const Svc* svc = As<Svc>(h, kHtypeSvcctx);
      if (!svc) return kInvalidHandle;
      switch (attr) {
        case kAttrServer:
          *static_cast<const void**>(out) = svc->server;
          return kSuccess;
        case kAttrSession:
          *static_cast<const void**>(out) = svc->session;
          return kSuccess;
        case kAttrCallTimeout:
          Put<uint32_t>(out, sizep, svc->call_timeout_ms);
          return kSuccess;
        case kAttrStmtCacheSize:
          Put<uint32_t>(out, sizep, svc->stmt_cache_size);
          return kSuccess;
      }
    } else if (type == kHtypeSession) {
      const Session* s = As<Session>(h, kHtypeSession);
      if (!s) return kInvalidHandle;
      if (attr == kAttrTransactionInProgress) {
        // A transaction counts as open when the session's SQLite connection has left autocommit
        // mode. A session without an open db reads 0.
        Put<int>(out, sizep, s->db && !sqlite3_get_autocommit(s->db) ? 1 : 0);
        return kSuccess;
      }
    } else if (!As<Handle>(h, type)) {
      return kInvalidHandle;
    }
    Fail(24315);
  });
}

OCI_EXPORT int OCIServerAttach(void* srvhp, void* errhp, const unsigned char* dblink,
                               int32_t dblink_len, uint32_t) {
  return Call("OCIServerAttach", errhp, nullptr, [&](ErrorHandle&) {
    // Only checks the target. The connect string goes through ResolveDatabase and must name an
    // existing regular file, otherwise ORA-12154. Nothing is opened until OCISessionBegin calls
    // Logon. A new attach also clears the dead flag.
    Server* srv = As<Server>(srvhp, kHtypeServer);
    if (!srv) return kInvalidHandle;
    const std::string connect = Text(dblink, dblink_len);
    const std::string path = connect.empty() ? "" : ResolveDatabase(connect);
    // The error_code overload keeps a filesystem error from throwing; such a path simply counts as
    // not a file.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) Fail(12154);
    srv->path = path;
    srv->attached = true;
    srv->dead = false;
    return kSuccess;
  });
}

OCI_EXPORT int OCIServerDetach(void* srvhp, void* errhp, uint32_t) {
  return Call("OCIServerDetach", errhp, nullptr, [&](ErrorHandle&) {
    Server* srv = As<Server>(srvhp, kHtypeServer);
    if (!srv) return kInvalidHandle;
    // Only the flag changes and the path stays. Calls through a Svc using this server then fail in
    // LoggedOn with ORA-03114.
    srv->attached = false;
    return kSuccess;
  });
}

OCI_EXPORT int OCISessionBegin(void* svchp, void* errhp, void* usrhp, uint32_t, uint32_t) {
  // The Svc is checked before Call so that fault injection can see it.
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  if (!svc) return kInvalidHandle;
  return Call("OCISessionBegin", errhp, svc, [&](ErrorHandle& err) {
    Session* s = As<Session>(usrhp, kHtypeSession);
    if (!s) return kInvalidHandle;
    // Logon takes the server by reference, so a missing or detached one is refused first.
    if (!svc->server || !svc->server->attached) Fail(3114);
    Logon(*svc->server, *s);
    svc->session = s;
    // When PasswordExpiresInDays gives 0 or more, the logon still stands. ORA-28002 is recorded on
    // the error handle and the call answers OCI_SUCCESS_WITH_INFO.
    const int days = PasswordExpiresInDays();
    if (days >= 0) {
      err.error = {
          28002, "ORA-28002: the password will expire within " + std::to_string(days) + " days\n"};
      return kSuccessWithInfo;
    }
    return kSuccess;
  });
}

OCI_EXPORT int OCISessionEnd(void* svchp, void* errhp, void* usrhp, uint32_t) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  if (!svc) return kInvalidHandle;
  // A null usrhp ends the Svc's current session.
  Session* s = usrhp ? As<Session>(usrhp, kHtypeSession) : svc->session;
  if (!s) return kInvalidHandle;
  const int rc = Call("OCISessionEnd", errhp, svc, [&](ErrorHandle&) {
    Logoff(*s);
    return kSuccess;
  });
  // A lost connection still frees what the session held here.
  if (rc != kSuccess) Logoff(*s);
  // Only the current session is unhooked, so ending some other session leaves the Svc's pointer
  // alone.
  if (svc->session == s) svc->session = nullptr;
  return rc;
}

OCI_EXPORT int OCILogon2(void* envhp, void* errhp, void** svchp, const unsigned char* user,
                         uint32_t ulen, const unsigned char* pwd, uint32_t plen,
                         const unsigned char* db, uint32_t dblen, uint32_t) {
  if (!As<Env>(envhp, kHtypeEnv) || !svchp) return kInvalidHandle;
  // The Svc owns its Server and Session, and the same attach and session-begin entry points as the
  // explicit calls are used, so errors land on errhp the same way. On any failure the unique_ptr
  // frees everything and *svchp is left untouched. Only success, with or without info, hands the
  // Svc to the caller, who ends it with OCILogoff.
  auto svc = std::make_unique<Svc>();
  svc->own_server = std::make_unique<Server>();
  svc->own_session = std::make_unique<Session>();
  svc->server = svc->own_server.get();
  int rc = OCIServerAttach(svc->server, errhp, db, static_cast<int32_t>(dblen), 0);
  if (rc != kSuccess) return rc;
  svc->own_session->user = Text(user, ulen);
  svc->own_session->password = Text(pwd, plen);
  rc = OCISessionBegin(svc.get(), errhp, svc->own_session.get(), 1, 0);
  if (rc != kSuccess && rc != kSuccessWithInfo) return rc;
  *svchp = svc.release();
  return rc;
}

OCI_EXPORT int OCILogoff(void* svchp, void* errhp) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  // Only a Svc made by OCILogon2, which has own_session, is accepted.
  if (!svc || !svc->own_session) return kInvalidHandle;
  const int rc = OCISessionEnd(svc, errhp, svc->own_session.get(), 0);
  // The Svc is deleted whatever OCISessionEnd answers, so the handle is gone even when an error
  // comes back.
  svc->magic = 0;
  delete svc;
  return rc;
}

OCI_EXPORT int OCIPing(void* svchp, void* errhp, uint32_t) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  if (!svc) return kInvalidHandle;
  // A live session is checked first, then whether the database file was replaced. The first ping
  // after a restore gets ORA-03113.
  return Call("OCIPing", errhp, svc, [&](ErrorHandle&) {
    LoggedOn(*svc);
    CheckServerRestarted(*svc);
    return kSuccess;
  });
}

OCI_EXPORT int OCIServerVersion(void* hndlp, void* errhp, unsigned char* bufp, uint32_t bufsz,
                                uint8_t) {
  // The handle goes to Call as a Svc when it is one, for fault injection. Any other non-null
  // handle still gets the banner, which snprintf cuts to bufsz bytes and terminates.
  return Call("OCIServerVersion", errhp, As<Svc>(hndlp, kHtypeSvcctx), [&](ErrorHandle&) {
    if (!hndlp) return kInvalidHandle;
    std::snprintf(reinterpret_cast<char*>(bufp), bufsz, "%s",
                  "Embedded ERP (SQLite) behind the OCI test library - Release 19.0.0.0.0");
    return kSuccess;
  });
}

OCI_EXPORT void OCIClientVersion(int* major, int* update, int* revision, int* increment, int* ext) {
  // The client reports 19.0.0.0.0, matching the release in the server banner.
  if (major) *major = 19;
  if (update) *update = 0;
  if (revision) *revision = 0;
  if (increment) *increment = 0;
  if (ext) *ext = 0;
}

OCI_EXPORT int OCIStmtPrepare2(void* svchp, void** stmtp, void* errhp, const unsigned char* sql,
                               uint32_t sql_len, const unsigned char*, uint32_t, uint32_t,
                               uint32_t) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  if (!svc || !stmtp) return kInvalidHandle;
  return Call("OCIStmtPrepare2", errhp, nullptr, [&](ErrorHandle&) {
    // The unique_ptr frees the statement if the scan throws. Each placeholder is kept twice: every
    // occurrence in text order, for OCIStmtGetBindInfo, and each distinct name once, for the name
    // check in Bind. Example: ":X + :Y + :X" gives occurrences X, Y, X and placeholders X, Y. The
    // key, cache and mode arguments are ignored.
    auto st = std::make_unique<Stmt>();
    st->svc = svc;
    st->sql = Text(sql, sql_len);
    st->stmt_type = StatementType(st->sql);
    for (const Placeholder& p : ScanPlaceholders(st->sql)) {
      st->occurrences.push_back(p.name);
      if (std::find(st->placeholders.begin(), st->placeholders.end(), p.name) ==
          st->placeholders.end())
        st->placeholders.push_back(p.name);
    }
    *stmtp = st.release();
    return kSuccess;
  });
}

OCI_EXPORT int OCIStmtRelease(void* stmtp, void* errhp, const unsigned char*, uint32_t, uint32_t) {
  Stmt* st = As<Stmt>(stmtp, kHtypeStmt);
  if (!st) return kInvalidHandle;
  // Call runs first, so an injected fault leaves the statement allocated. Deleting it also frees
  // the binds and defines it holds.
  return Call("OCIStmtRelease", errhp, nullptr, [&](ErrorHandle&) {
    st->magic = 0;
    delete st;
    return kSuccess;
  });
}

OCI_EXPORT int OCIStmtGetBindInfo(void* stmtp, void* errhp, uint32_t size, uint32_t startloc,
                                  int32_t* found, unsigned char* bvnp[], uint8_t bvnl[],
                                  unsigned char* invp[], uint8_t inpl[], uint8_t dupl[],
                                  void** hndl) {
  Stmt* st = As<Stmt>(stmtp, kHtypeStmt);
  if (!st) return kInvalidHandle;
  return Call("OCIStmtGetBindInfo", errhp, nullptr, [&](ErrorHandle&) {
    // Walks the occurrences from startloc (1-based), filling at most size entries. Each entry gets
    // the name and its one-byte length, no indicator name, dupl 1 when the same name appeared
    // earlier in the text, and the BindHandle already made for that name, or null. *found is the
    // total, negated when entries remain past this batch. Example: 3 occurrences, size 2, startloc
    // 1 gives 2 entries and *found = -3; startloc 3 then gives 1 entry and *found = 3.
    const size_t total = st->occurrences.size();
    // With no placeholders the answer is OCI_NO_DATA, before startloc is checked.
    if (total == 0) return kNoData;
    if (startloc < 1 || startloc > total) Fail(24801);
    size_t n = 0;
    for (size_t i = startloc - 1; i < total && n < size; ++i, ++n) {
      const std::string& name = st->occurrences[i];
      bvnp[n] = reinterpret_cast<unsigned char*>(const_cast<char*>(name.c_str()));
      bvnl[n] = static_cast<uint8_t>(name.size());
      if (invp) invp[n] = nullptr;
      if (inpl) inpl[n] = 0;
      bool dup = false;
      for (size_t k = 0; k < i; ++k) dup = dup || st->occurrences[k] == name;
      if (dupl) dupl[n] = dup ? 1 : 0;
      if (hndl) {
        hndl[n] = nullptr;
        for (const auto& b : st->binds)
          if (b->name == name) hndl[n] = b.get();
      }
    }
    const bool more = startloc - 1 + n < total;
    *found = more ? -static_cast<int32_t>(total) : static_cast<int32_t>(total);
    return kSuccess;
  });
}

namespace {

int Bind(void* stmtp, void** bindp, void* errhp, const unsigned char* placeholder,
         int32_t placeh_len, void* valuep, int64_t value_sz, uint16_t dty, void* indp,
         uint16_t* alen16, uint32_t* alen32, uint16_t* rcodep) {
  // Shared body of OCIBindByName and OCIBindByName2, which differ only in the width of the length
  // array: one of alen16 or alen32 is set and the other is null. Fault injection sees the name
  // "OCIBindByName" for both.
  Stmt* st = As<Stmt>(stmtp, kHtypeStmt);
  if (!st || !bindp) return kInvalidHandle;
  return Call("OCIBindByName", errhp, nullptr, [&](ErrorHandle&) {
    std::string name = Text(placeholder, placeh_len);
    // A leading colon is dropped. A quoted name keeps its exact case without the quotes, and any
    // other name is upper-cased. The result must be one of the prepared placeholders, or
    // ORA-01036.
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
      name = name.substr(1, name.size() - 2);
    } else {
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (std::find(st->placeholders.begin(), st->placeholders.end(), name) == st->placeholders.end())
      Fail(1036);
    BindHandle* b = nullptr;
    // Binding a name again reuses its BindHandle and replaces its buffers. One handle serves every
    // occurrence of that name.
    for (const auto& existing : st->binds)
      if (existing->name == name) b = existing.get();
    if (!b) {
      st->binds.push_back(std::make_unique<BindHandle>());
      b = st->binds.back().get();
      b->name = name;
    }
    // Only the caller's pointers are kept, not the data they point to.
    b->value = valuep;
    b->size = value_sz;
    b->dty = dty;
    b->ind = static_cast<int16_t*>(indp);
    b->alen16 = alen16;
    b->alen32 = alen32;
    b->rcode = rcodep;
    *bindp = b;
    return kSuccess;
  });
}

int Define(void* stmtp, void** defnp, void* errhp, uint32_t position, void* valuep,
           int64_t value_sz, uint16_t dty, void* indp, uint16_t* rlen16, uint32_t* rlen32,
           uint16_t* rcodep) {
  // Shared body of both OCIDefineByPos variants, which differ only in the width of the length
  // array.
  Stmt* st = As<Stmt>(stmtp, kHtypeStmt);
  if (!st || !defnp) return kInvalidHandle;
  return Call("OCIDefineByPos", errhp, nullptr, [&](ErrorHandle&) {
    if (position < 1) Fail(24334);
    // The list grows to position with empty slots, so defining column 3 first leaves slots 1 and 2
    // null. Positions beyond the select list are not checked here.
    if (st->defines.size() < position) st->defines.resize(position);
    auto& d = st->defines[position - 1];
    // Redefining a position reuses its handle and replaces its buffers.
    if (!d) d = std::make_unique<DefineHandle>();
    d->value = valuep;
    d->size = value_sz;
    d->dty = dty;
    d->ind = static_cast<int16_t*>(indp);
    d->rlen16 = rlen16;
    d->rlen32 = rlen32;
    d->rcode = rcodep;
    *defnp = d.get();
    return kSuccess;
  });
}

}  // namespace

OCI_EXPORT int OCIBindByName(void* stmtp, void** bindp, void* errhp,
                             const unsigned char* placeholder, int32_t placeh_len, void* valuep,
                             int32_t value_sz, uint16_t dty, void* indp, uint16_t* alenp,
                             uint16_t* rcodep, uint32_t, uint32_t*, uint32_t) {
  // value_sz is widened to int64_t, and the 16-bit length array goes in alen16.
  return Bind(stmtp, bindp, errhp, placeholder, placeh_len, valuep, value_sz, dty, indp, alenp,
              nullptr, rcodep);
}

OCI_EXPORT int OCIBindByName2(void* stmtp, void** bindp, void* errhp,
                              const unsigned char* placeholder, int32_t placeh_len, void* valuep,
                              int64_t value_sz, uint16_t dty, void* indp, uint32_t* alenp,
                              uint16_t* rcodep, uint32_t, uint32_t*, uint32_t) {
  // The 32-bit length array goes in alen32.
  return Bind(stmtp, bindp, errhp, placeholder, placeh_len, valuep, value_sz, dty, indp, nullptr,
              alenp, rcodep);
}

OCI_EXPORT int OCIDefineByPos(void* stmtp, void** defnp, void* errhp, uint32_t position,
                              void* valuep, int32_t value_sz, uint16_t dty, void* indp,
                              uint16_t* rlenp, uint16_t* rcodep, uint32_t) {
  // The 16-bit return-length array goes in rlen16.
  return Define(stmtp, defnp, errhp, position, valuep, value_sz, dty, indp, rlenp, nullptr, rcodep);
}

OCI_EXPORT int OCIDefineByPos2(void* stmtp, void** defnp, void* errhp, uint32_t position,
                               void* valuep, int64_t value_sz, uint16_t dty, void* indp,
                               uint32_t* rlenp, uint16_t* rcodep, uint32_t) {
  // The 32-bit return-length array goes in rlen32.
  return Define(stmtp, defnp, errhp, position, valuep, value_sz, dty, indp, nullptr, rlenp, rcodep);
}

OCI_EXPORT int OCIStmtExecute(void* svchp, void* stmtp, void* errhp, uint32_t iters, uint32_t,
                              const void*, void*, uint32_t mode) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  Stmt* st = As<Stmt>(stmtp, kHtypeStmt);
  if (!svc || !st) return kInvalidHandle;
  // Order matters: a missing session is reported first, then a replaced database file, and only
  // then does the statement run. The row offset and snapshots are ignored.
  return Call("OCIStmtExecute", errhp, svc, [&](ErrorHandle&) {
    LoggedOn(*svc);
    CheckServerRestarted(*svc);
    Execute(*svc, *st, iters, mode);
    return kSuccess;
  });
}

OCI_EXPORT int OCIParamGet(const void* hndlp, uint32_t htype, void* errhp, void** parmdpp,
                           uint32_t pos) {
  const Stmt* st = As<Stmt>(hndlp, kHtypeStmt);
  // Only statement handles are described here.
  if (!st || htype != kHtypeStmt || !parmdpp) return kInvalidHandle;
  return Call("OCIParamGet", errhp, nullptr, [&](ErrorHandle&) {
    // Needs a described statement (otherwise ORA-24338) and a 1-based position within its columns
    // (otherwise ORA-24334).
    if (!st->described) Fail(24338);
    if (pos < 1 || pos > st->columns.size()) Fail(24334);
    // The Param copies the ColumnInfo but points at the statement's own name string.
    auto* p = new Param;
    p->column = st->columns[pos - 1];
    p->name = &st->columns[pos - 1].name;
    *parmdpp = p;
    return kSuccess;
  });
}

OCI_EXPORT int OCIStmtFetch2(void* stmtp, void* errhp, uint32_t nrows, uint16_t orientation,
                             int32_t, uint32_t) {
  Stmt* st = As<Stmt>(stmtp, kHtypeStmt);
  if (!st) return kInvalidHandle;
  return Call("OCIStmtFetch2", errhp, st->svc, [&](ErrorHandle& err) {
    // Only orientation 0 or 0x02 is accepted; any other fails with ORA-24801. The fetch offset and
    // mode are ignored.
    if (orientation != 0 && orientation != 0x02) Fail(24801);
    OraError warning;
    const int rc = Fetch(*st, nrows, warning);
    // Call has already cleared the handle, so Fetch's warning is copied onto it only for
    // OCI_SUCCESS_WITH_INFO.
    if (rc == kSuccessWithInfo) err.error = warning;
    return rc;
  });
}

OCI_EXPORT int OCITransCommit(void* svchp, void* errhp, uint32_t) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  if (!svc) return kInvalidHandle;
  return Call("OCITransCommit", errhp, svc, [&](ErrorHandle&) {
    // LoggedOn gives ORA-03114 or ORA-01012 before anything is committed. Unlike execute and ping,
    // this path does not check for a replaced file.
    Commit(LoggedOn(*svc));
    return kSuccess;
  });
}

OCI_EXPORT int OCITransRollback(void* svchp, void* errhp, uint32_t) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  if (!svc) return kInvalidHandle;
  return Call("OCITransRollback", errhp, svc, [&](ErrorHandle&) {
    // The same session checks as commit apply before the rollback.
    Rollback(LoggedOn(*svc));
    return kSuccess;
  });
}

OCI_EXPORT int OCILobGetLength2(void* svchp, void* errhp, void* locp, uint64_t* lenp) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  Lob* lob = As<Lob>(locp, kDtypeLob);
  if (!svc || !lob || !lenp) return kInvalidHandle;
  // The length is counted in UTF-16 units of the locator's UTF-8 data, the same units OCILobRead2
  // uses for offsets. A locator never filled fails with ORA-24801.
  return Call("OCILobGetLength2", errhp, svc, [&](ErrorHandle&) {
    LoggedOn(*svc);
    if (!lob->initialized) Fail(24801);
    *lenp = Utf16Units(lob->data, 0, lob->data.size());
    return kSuccess;
  });
}

OCI_EXPORT int OCILobRead2(
    void* svchp, void* errhp, void* locp, uint64_t* byte_amtp, uint64_t* char_amtp, uint64_t offset,
    void* bufp, uint64_t bufl, uint8_t piece, void* ctxp,
    int32_t (*cbfp)(void*, const void*, uint64_t, uint8_t, void**, uint64_t*), uint16_t, uint8_t) {
  Svc* svc = As<Svc>(svchp, kHtypeSvcctx);
  Lob* lob = As<Lob>(locp, kDtypeLob);
  if (!svc || !lob || !byte_amtp || !char_amtp || !bufp) return kInvalidHandle;
  // Handles one-piece reads, polling (a first piece, then OCI_NEED_DATA until done) and callback
  // streaming. A one or first piece turns the 1-based character offset and the amount into a byte
  // window stored on the Lob. Each pass copies the longest whole-character prefix that fits bufl.
  // Example: data "aé😀b", offset 2, char amount 2: start is byte 1, "é" uses 1 unit, and "😀" needs
  // 2 with 1 left, so end is byte 3 and only "é" is read.
  return Call("OCILobRead2", errhp, svc, [&](ErrorHandle&) {
    LoggedOn(*svc);
    if (!lob->initialized) Fail(24801);
    const std::string& s = lob->data;
    char* buf = static_cast<char*>(bufp);
    constexpr uint8_t kOnePiece = 0, kFirstPiece = 1, kNextPiece = 2, kLastPiece = 3;
    if (piece == kOnePiece || piece == kFirstPiece) {
      // Offsets and character amounts count characters (UTF-16 units) from 1;
      // a byte amount serves only when no character amount is given.
      if (offset < 1) Fail(24801);
      const size_t start = AdvanceUnits(s, 0, offset - 1);
      size_t end = s.size();
      // A character amount wins over a byte amount; when both are zero, the read runs to the end.
      if (*char_amtp > 0) {
        end = AdvanceUnits(s, start, *char_amtp);
      } else if (*byte_amtp > 0) {
        end = start + WholeChars(s, start, *byte_amtp);
      }
      lob->stream_pos = start;
      lob->stream_left = end - start;
      lob->streaming = true;
    } else if (piece != kNextPiece || !lob->streaming) {
      Fail(24801);
    }
    // Polling means a piece other than one-piece with no callback. A one-piece read without a
    // callback copies only what fits in bufl and then closes the stream.
    const bool polling = piece != kOnePiece && !cbfp;
    for (bool first = true;; first = false) {
      const size_t n = WholeChars(s, lob->stream_pos, std::min<uint64_t>(bufl, lob->stream_left));
      // A buffer too small for the next whole character fails rather than looping without
      // progress.
      if (n == 0 && lob->stream_left > 0) Fail(24801);
      std::memcpy(buf, s.data() + lob->stream_pos, n);
      *byte_amtp = n;
      *char_amtp = Utf16Units(s, lob->stream_pos, lob->stream_pos + n);
      lob->stream_pos += n;
      lob->stream_left -= n;
      if (cbfp) {
        // The flag is last when nothing remains, first on the opening pass, and next otherwise. If
        // the callback returns anything but -24200 while data remains, the read fails with
        // ORA-24801.
        const uint8_t flag = lob->stream_left == 0 ? kLastPiece : first ? kFirstPiece : kNextPiece;
        if (cbfp(ctxp, buf, n, flag, nullptr, nullptr) != -24200 && lob->stream_left > 0)
          Fail(24801);
        if (lob->stream_left == 0) break;
        continue;
      }
      // With data left, the caller gets OCI_NEED_DATA and calls again with the next piece. The two
      // amounts tell it what this piece held.
      if (lob->stream_left > 0 && polling) return kNeedData;
      break;
    }
    // The stream closes once all its data has gone out, or after a one-piece read.
    lob->streaming = false;
    return kSuccess;
  });
}

OCI_EXPORT int OCIDateTimeGetDate(void*, void* errhp, const void* datetime, int16_t* yr,
                                  uint8_t* mnth, uint8_t* dy) {
  return Call("OCIDateTimeGetDate", errhp, nullptr, [&](ErrorHandle&) {
    // The descriptor is checked by its tag and timestamp kind directly rather than through As<>,
    // so any of the three kinds is accepted. The environment argument is ignored.
    const auto* h = static_cast<const Handle*>(datetime);
    if (!h || h->magic != 0x0C15'0117 ||
        (h->type != kDtypeTimestamp && h->type != kDtypeTimestampTz &&
         h->type != kDtypeTimestampLtz))
      return kInvalidHandle;
    const auto* t = static_cast<const Timestamp*>(h);
    *yr = t->year;
    *mnth = t->month;
    *dy = t->day;
    return kSuccess;
  });
}

OCI_EXPORT int OCIDateTimeGetTime(void*, void* errhp, void* datetime, uint8_t* hr, uint8_t* mm,
                                  uint8_t* ss, uint32_t* fsec) {
  return Call("OCIDateTimeGetTime", errhp, nullptr, [&](ErrorHandle&) {
    // The same descriptor check as OCIDateTimeGetDate applies; all four time fields are copied
    // out.
    const auto* h = static_cast<const Handle*>(datetime);
    if (!h || h->magic != 0x0C15'0117 ||
        (h->type != kDtypeTimestamp && h->type != kDtypeTimestampTz &&
         h->type != kDtypeTimestampLtz))
      return kInvalidHandle;
    const auto* t = static_cast<const Timestamp*>(h);
    *hr = t->hour;
    *mm = t->minute;
    *ss = t->second;
    *fsec = t->fsec;
    return kSuccess;
  });
}

OCI_EXPORT int OCIDateTimeConstruct(void*, void* errhp, void* datetime, int16_t yr, uint8_t mnth,
                                    uint8_t dy, uint8_t hr, uint8_t mm, uint8_t ss, uint32_t fsec,
                                    const unsigned char*, size_t) {
  return Call("OCIDateTimeConstruct", errhp, nullptr, [&](ErrorHandle&) {
    auto* h = static_cast<Handle*>(datetime);
    // The same descriptor check as the getters applies; the zone text arguments are ignored.
    if (!h || h->magic != 0x0C15'0117 ||
        (h->type != kDtypeTimestamp && h->type != kDtypeTimestampTz &&
         h->type != kDtypeTimestampLtz))
      return kInvalidHandle;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", yr, mnth, dy, hr, mm, ss);
    // The fields are checked by formatting them as date text and running ParseStoredDate on it, so
    // the rules for stored dates decide validity. Fractional seconds above 999999999 fail as well,
    // and the descriptor changes only after both checks pass.
    if (!ParseStoredDate(text) || fsec > 999999999)
      Fail(1858, "a non-numeric character was found where a numeric was expected");
    auto* t = static_cast<Timestamp*>(h);
    t->year = yr, t->month = mnth, t->day = dy, t->hour = hr, t->minute = mm, t->second = ss;
    t->fsec = fsec;
    return kSuccess;
  });
}

namespace {

std::optional<Decimal> NumberValue(const void* number) {
  // Here an OCINumber is a length byte followed by that many bytes, which DecodeNumber turns into
  // a Decimal. A null pointer, or bytes it rejects, give nullopt, which the callers report as
  // ORA-22053.
  const auto* u = static_cast<const uint8_t*>(number);
  return u ? DecodeNumber(u + 1, u[0]) : std::nullopt;
}

void StoreNumber(const Decimal& d, void* number) {
  // Writes the same layout back: the 22-byte buffer is zeroed, then the length byte and
  // EncodeNumber's bytes follow. The encoding must fit in the 21 bytes after the length.
  const std::string bytes = EncodeNumber(d);
  auto* u = static_cast<uint8_t*>(number);
  std::memset(u, 0, 22);
  u[0] = static_cast<uint8_t>(bytes.size());
  std::memcpy(u + 1, bytes.data(), bytes.size());
}

}  // namespace

OCI_EXPORT int OCINumberToInt(void* errhp, const void* number, unsigned int rsl_length,
                              unsigned int rsl_flag, void* rsl) {
  return Call("OCINumberToInt", errhp, nullptr, [&](ErrorHandle&) {
    // The value goes through CellOfDecimal. A non-integer cell has its real rounded half away from
    // zero. rsl_flag 2 means signed; with any other flag, negatives fail. The value must fit
    // rsl_length bytes (1, 2, 4 or 8), or ORA-22053. Example: 2.5 at length 1 unsigned stores 3;
    // -1 unsigned fails; 300 at length 1 fails.
    const auto d = NumberValue(number);
    if (!d) Fail(22053);
    Cell c = CellOfDecimal(*d);
    if (c.type != SQLITE_INTEGER) {
      // The fraction goes (rounded half away from zero); too large overflows.
      const double r = std::round(c.real);
      // The bounds are ±2^63 as doubles, with the top one excluded because it does not fit
      // int64_t. The negated comparison also rejects NaN.
      if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) Fail(22053);
      c.integer = static_cast<int64_t>(r);
    }
    const bool is_signed = rsl_flag == 2;
    const int64_t v = c.integer;
    if (!is_signed && v < 0) Fail(22053);
    switch (rsl_length) {
      case 1:
        if (is_signed ? (v < INT8_MIN || v > INT8_MAX) : v > UINT8_MAX) Fail(22053);
        *static_cast<uint8_t*>(rsl) = static_cast<uint8_t>(v);
        break;
      case 2:
        if (is_signed ? (v < INT16_MIN || v > INT16_MAX) : v > UINT16_MAX) Fail(22053);
        *static_cast<uint16_t*>(rsl) = static_cast<uint16_t>(v);
        break;
      case 4:
        if (is_signed ? (v < INT32_MIN || v > INT32_MAX) : v > UINT32_MAX) Fail(22053);
        *static_cast<uint32_t*>(rsl) = static_cast<uint32_t>(v);
        break;
      case 8:
        // Eight bytes hold any int64_t; negatives were already refused for an unsigned result
        // above.
        std::memcpy(rsl, &v, 8);
        break;
      default:
        Fail(22053);
    }
    return kSuccess;
  });
}

OCI_EXPORT int OCINumberToReal(void* errhp, const void* number, unsigned int rsl_length,
                               void* rsl) {
  return Call("OCINumberToReal", errhp, nullptr, [&](ErrorHandle&) {
    const auto d = NumberValue(number);
    if (!d) Fail(22053);
    // The Decimal's text is parsed with strtod, so digits beyond a double's precision are rounded.
    // Only lengths 4 (float) and 8 (double) are accepted.
    const double v = std::strtod(d->c_str(), nullptr);
    if (rsl_length == 4)
      *static_cast<float*>(rsl) = static_cast<float>(v);
    else if (rsl_length == 8)
      *static_cast<double*>(rsl) = v;
    else
      Fail(22053);
    return kSuccess;
  });
}

OCI_EXPORT int OCINumberFromInt(void* errhp, const void* inum, unsigned int inum_length,
                                unsigned int inum_s_flag, void* number) {
  return Call("OCINumberFromInt", errhp, nullptr, [&](ErrorHandle&) {
    // Reuses the bind reader: a temporary BindHandle describes the caller's integer as a signed
    // (flag 2) or unsigned bind of inum_length bytes. ReadBind reads it with default NLS settings,
    // and the result is encoded into the OCINumber.
    BindHandle b;
    b.value = const_cast<void*>(inum);
    b.size = inum_length;
    b.dty = inum_s_flag == 2 ? kSqltInt : kSqltUin;
    StoreNumber(DecimalOf(ReadBind(b, Nls{})), number);
    return kSuccess;
  });
}

OCI_EXPORT int OCINumberFromReal(void* errhp, const void* rnum, unsigned int rnum_length,
                                 void* number) {
  return Call("OCINumberFromReal", errhp, nullptr, [&](ErrorHandle&) {
    // The caller's float or double is read the same way, as a kSqltFlt bind of rnum_length bytes.
    BindHandle b;
    b.value = const_cast<void*>(rnum);
    b.size = rnum_length;
    b.dty = kSqltFlt;
    StoreNumber(DecimalOf(ReadBind(b, Nls{})), number);
    return kSuccess;
  });
}

// Only the text-minimum formats ("TM", "TM9"): the number's plain digits,
// with the decimal mark of NLS_NUMERIC_CHARACTERS when given.
OCI_EXPORT int OCINumberToText(void* errhp, const void* number, const unsigned char* fmt,
                               uint32_t fmt_length, const unsigned char* nls_params,
                               uint32_t nls_p_length, uint32_t* buf_size, unsigned char* buf) {
  return Call("OCINumberToText", errhp, nullptr, [&](ErrorHandle&) {
    // The format is compared without regard to case.
    std::string f = Text(fmt, fmt_length);
    for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (f != "TM" && f != "TM9") Fail(1481, "invalid number format model");
    const auto d = NumberValue(number);
    if (!d) Fail(22053);
    char decimal = '.';
    const std::string nls = Text(nls_params, nls_p_length);
    // The decimal mark is the character after the first single quote. Example:
    // NLS_NUMERIC_CHARACTERS=',.' gives ','. Without a quote, '.' is used.
    const size_t q = nls.find('\'');
    if (q != std::string::npos && q + 1 < nls.size()) decimal = nls[q + 1];
    const std::string text = OracleNumberText(*d, decimal);
    // *buf_size is the buffer's capacity on entry and the length written on return. The text is
    // not NUL-terminated. A null buf_size, or text longer than the capacity, fails with ORA-22065.
    if (!buf_size || text.size() > *buf_size)
      Fail(22065, "number to text translation for the given format causes overflow");
    std::memcpy(buf, text.data(), text.size());
    *buf_size = static_cast<uint32_t>(text.size());
    return kSuccess;
  });
}
