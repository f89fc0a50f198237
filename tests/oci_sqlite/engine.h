// What the server does: logons, statements and transactions on the embedded
// ERP. Every function raises Failure for an Oracle error.
#pragma once

#include "oci_sqlite.h"

namespace oci_sqlite {

// `s` with its ASCII letters in upper case (names, keywords).
std::string Upper(std::string s);

// Resolves SERVIDOR to the database file: absolute, or relative to the folder
// of the running program (as the service resolves "sqlite:" paths).
std::string ResolveDatabase(const std::string& connect);

// Opens the session's database and checks the login (ORA-01017).
void Logon(Server& server, Session& session);
// Ends the session; an open transaction is committed, as a normal logoff does.
void Logoff(Session& session);

// A database file replaced under an open session (a restore) is a server
// that went away: the session's next call fails with ORA-03113, later ones
// with ORA-03114.
void CheckServerRestarted(Svc& svc);

// Runs (or with OCI_DESCRIBE_ONLY only describes) the statement.
void Execute(Svc& svc, Stmt& stmt, uint32_t iters, uint32_t mode);

// Fetches up to `nrows` rows into the defines; OCI's status, with
// `error` set for OCI_SUCCESS_WITH_INFO (ORA-24345).
int Fetch(Stmt& stmt, uint32_t nrows, OraError& warning);

void Commit(Session& session);
void Rollback(Session& session);

}  // namespace oci_sqlite
