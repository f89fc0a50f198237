// The handles of one logged-on Oracle session, and how OCI's answers become
// errors.
//
// A session that hits an error meaning the server or the network is gone
// (ORA-03113, ORA-03114, ORA-03135, ORA-00028, …) is marked dead: it then
// reports itself disconnected, so the pool drops it instead of handing it to
// the next call.
#pragma once

#include <string>

#include "db/oracle/oci_api.h"

namespace qk::db::oracle {

// True for the Oracle errors after which a session can no longer serve.
bool IsDeadSessionError(int code);

// Raises the error recorded on `err` for a failed call `rc` (EOraError, or a
// plain Exception when OCI has no text for it).
[[noreturn]] void ThrowOci(const OciApi& oci, int rc, void* err, const char* call);

// Raises unless `rc` is OCI_SUCCESS or OCI_SUCCESS_WITH_INFO.
void Check(const OciApi& oci, int rc, void* err, const char* call);

// The Oracle error recorded on `err` (code 0 and empty text when none).
struct OciDiagnostic {
  int code = 0;
  std::string text;  // "ORA-nnnnn: …", trailing blanks dropped
};
OciDiagnostic ReadDiagnostic(const OciApi& oci, void* err);

// Queries share the connection with their session and find it closed after
// a disconnect. Used by one thread at a time.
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
  bool dead = false;
  bool auto_commit = true;
  bool explicit_transaction = false;

  bool Open() const { return logged_on && !dead; }

  // Raises ORA-03114 unless the session is open.
  void Require() const;

  // Commits each statement on its own unless a transaction is open.
  bool CommitEach() const { return auto_commit && !explicit_transaction; }

  // As the free Check, and marks the session dead when the error says so.
  void Check(int rc, const char* call);

  // Ends the session, rolling back what it left uncommitted (ending a
  // session would otherwise commit it). A dead session is not asked to do
  // anything on the server: its handles are only freed.
  void Close();
};

}  // namespace qk::db::oracle
