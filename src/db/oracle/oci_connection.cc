/*
 * Turns OCI return codes into exceptions and tears down a session's handles. Check lets success
 * and success-with-info pass; otherwise ThrowOci reads the first error record through
 * ReadDiagnostic and raises EOraError, or a plain Exception when no Oracle code is recorded.
 * Connection::Check wraps that and marks the session dead when the code is in the dead-session
 * list. Close rolls back and ends a live session, then detaches and frees every handle.
 */
#include "db/oracle/oci_connection.h"

#include <algorithm>
#include <cctype>

#include "db/ora_error.h"
#include "status/exceptions.h"

namespace qk::db::oracle {

// Matches by linear search over a short list; an unlisted code leaves the session usable.
bool IsDeadSessionError(int code) {
  // Session killed or ended, instance down or shutting down, connection lost,
  // network failures, a call that timed out.
  static constexpr int kCodes[] = {22,    28,    31,    45,    378,   602,  603,   609,
                                   1012,  1033,  1034,  1041,  1043,  1089, 1092,  2396,
                                   3113,  3114,  3122,  3135,  3136,  3156, 12153, 12537,
                                   12547, 12570, 12583, 27146, 28511, 56600};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

OciDiagnostic ReadDiagnostic(const OciApi& oci, void* err) {
  OciDiagnostic d;
  int32_t code = 0;
  // Zeroed, so the text stays terminated within the buffer whatever ErrorGet writes.
  unsigned char buf[kOciErrorMaxMsgSize2] = {};
  // Without an error handle or a readable first record, the empty diagnostic (code 0) makes
  // ThrowOci fall back to the status code.
  if (!err ||
      oci.ErrorGet(err, 1, nullptr, &code, buf, sizeof buf, kOciHtypeError) != kOciSuccess) {
    return d;
  }
  d.code = code;
  d.text = reinterpret_cast<const char*>(buf);
  // Drops the trailing newline and blanks that follow the message.
  while (!d.text.empty() && std::isspace(static_cast<unsigned char>(d.text.back()))) {
    d.text.pop_back();
  }
  return d;
}

void ThrowOci(const OciApi& oci, int rc, void* err, const char* call) {
  if (rc == kOciInvalidHandle) throw Exception(std::string("OCI: invalid handle in ") + call);
  OciDiagnostic d = ReadDiagnostic(oci, err);
  if (d.code == 0) {
    throw Exception(std::string("OCI: ") + call + " failed with status " + std::to_string(rc));
  }
  // The text starts with its own "ORA-nnnnn: "; EOraError writes it again.
  const std::string prefix = EOraError::format(d.code, "");
  if (d.text.compare(0, prefix.size(), prefix) == 0) d.text.erase(0, prefix.size());
  throw EOraError(d.code, d.text);
}

void Check(const OciApi& oci, int rc, void* err, const char* call) {
  if (rc != kOciSuccess && rc != kOciSuccessWithInfo) ThrowOci(oci, rc, err, call);
}

void Connection::Require() const {
  if (!Open()) throw EOraError(3114, "not connected to ORACLE");
}

void Connection::Check(int rc, const char* call) {
  try {
    oracle::Check(*oci, rc, err, call);
  } catch (const EOraError& e) {
    // The original exception is rethrown unchanged; the dead flag then makes Open() false, so
    // Require() refuses the session afterwards.
    if (IsDeadSessionError(e.code())) dead = true;
    throw;
  }
}

void Connection::Close() {
  if (!oci) return;
  if (logged_on && !dead) {
    // Rollback comes before SessionEnd because ending the session would commit the open work;
    // return codes are ignored here.
    oci->TransRollback(svc, err, kOciDefault);
    oci->SessionEnd(svc, err, ses, kOciDefault);
  }
  if (attached) oci->ServerDetach(srv, err, kOciDefault);
  if (ses) oci->HandleFree(ses, kOciHtypeSession);
  if (svc) oci->HandleFree(svc, kOciHtypeSvcctx);
  if (srv) oci->HandleFree(srv, kOciHtypeServer);
  if (err) oci->HandleFree(err, kOciHtypeError);
  err = srv = svc = ses = nullptr;
  // With all handles null and every flag reset, a second Close frees nothing.
  attached = logged_on = dead = false;
  explicit_transaction = false;
}

}  // namespace qk::db::oracle
