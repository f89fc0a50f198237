/*
 * Resolves the OCI entry points from the Oracle client library and creates a UTF-8 OCI
 * environment, once per process. OciApi::Get returns the result or, when loading failed, throws
 * that failure's text on every call. Only the first missing symbol is reported, and OCIPing is
 * optional.
 */
#include "db/oracle/oci_api.h"

#include "db/oracle/oci_library.h"
#include "status/exceptions.h"

namespace qk::db::oracle {
namespace {

struct Loaded {
  OciApi api{};
  std::string error;  // empty when `api` is complete and the environment exists
};

template <typename Fn>
bool Resolve(const OciLibrary& lib, const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(lib.Symbol(name));
  // Checking `error.empty()` keeps the first missing symbol's message, so later misses do not
  // overwrite it.
  if (!fn && error.empty()) {
    error =
        std::string("The Oracle client library has no ") + name + "; it is not a usable OCI client";
  }
  return fn != nullptr;
}

Loaded Load() {
  Loaded l;
  const OciLibrary& lib = OciLibrary::Get();
  if (!lib.loaded()) {
    l.error = lib.error();
    return l;
  }
  OciApi& a = l.api;
  std::string& e = l.error;
  Resolve(lib, "OCIEnvNlsCreate", a.EnvNlsCreate, e);
  Resolve(lib, "OCIHandleAlloc", a.HandleAlloc, e);
  Resolve(lib, "OCIHandleFree", a.HandleFree, e);
  Resolve(lib, "OCIDescriptorAlloc", a.DescriptorAlloc, e);
  Resolve(lib, "OCIDescriptorFree", a.DescriptorFree, e);
  Resolve(lib, "OCIAttrGet", a.AttrGet, e);
  Resolve(lib, "OCIAttrSet", a.AttrSet, e);
  Resolve(lib, "OCIErrorGet", a.ErrorGet, e);
  Resolve(lib, "OCIServerAttach", a.ServerAttach, e);
  Resolve(lib, "OCIServerDetach", a.ServerDetach, e);
  Resolve(lib, "OCISessionBegin", a.SessionBegin, e);
  Resolve(lib, "OCISessionEnd", a.SessionEnd, e);
  Resolve(lib, "OCIStmtPrepare2", a.StmtPrepare2, e);
  Resolve(lib, "OCIStmtRelease", a.StmtRelease, e);
  Resolve(lib, "OCIBindByName", a.BindByName, e);
  Resolve(lib, "OCIStmtExecute", a.StmtExecute, e);
  Resolve(lib, "OCIParamGet", a.ParamGet, e);
  Resolve(lib, "OCIDefineByPos", a.DefineByPos, e);
  Resolve(lib, "OCIStmtFetch2", a.StmtFetch2, e);
  Resolve(lib, "OCITransCommit", a.TransCommit, e);
  Resolve(lib, "OCITransRollback", a.TransRollback, e);
  Resolve(lib, "OCILobRead2", a.LobRead2, e);
  Resolve(lib, "OCIDateTimeGetDate", a.DateTimeGetDate, e);
  Resolve(lib, "OCIDateTimeGetTime", a.DateTimeGetTime, e);
  // OCIPing bypasses Resolve, so a library without it still loads, with Ping left null.
  a.Ping = reinterpret_cast<OciPingFn>(lib.Symbol("OCIPing"));
  // Returning here stops EnvNlsCreate from being called through a null pointer when any required
  // symbol is missing.
  if (!e.empty()) return l;
  // AL32UTF8 for both character sets: every text crossing OCI is UTF-8,
  // whatever NLS_LANG says.
  const int rc = a.EnvNlsCreate(&a.env, kOciThreaded, nullptr, nullptr, nullptr, nullptr, 0,
                                nullptr, kAl32Utf8, kAl32Utf8);
  if (rc != kOciSuccess && rc != kOciSuccessWithInfo) {
    e = "Cannot create the OCI environment";
    // Creation can fail yet still leave a handle. In that case, its error text is appended to the
    // message.
    if (a.env) {
      int32_t code = 0;
      unsigned char buf[kOciErrorMaxMsgSize2] = {};
      if (a.ErrorGet(a.env, 1, nullptr, &code, buf, sizeof buf, kOciHtypeEnv) == kOciSuccess) {
        e += std::string(": ") + reinterpret_cast<const char*>(buf);
      }
    }
  }
  return l;
}

}  // namespace

const OciApi& OciApi::Get() {
  // The function-local static runs Load only once, even with concurrent first calls. A failure is
  // cached as well, so loading is not retried.
  static const Loaded loaded = Load();
  if (!loaded.error.empty()) throw Exception(loaded.error);
  return loaded.api;
}

}  // namespace qk::db::oracle
