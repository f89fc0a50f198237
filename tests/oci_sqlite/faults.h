// Faults a real database and network produce, injected through the
// environment of the process that loads the library (read once):
//
//   QK_OCI_FAIL=CALL:N:CODE[,…]   the N-th call of CALL in the process fails
//                                 with ORA-CODE (CALL is an entry point such as
//                                 OCIStmtExecute, OCIStmtFetch2, OCISessionBegin,
//                                 or "execute" for any statement execute; N may
//                                 be "*" for every call). A code that ends a
//                                 connection (28, 1012, 1092, 3113, 3135,
//                                 12537, 12547, 12570) also kills the session:
//                                 every call on it afterwards fails with
//                                 ORA-03114.
//   QK_OCI_PASSWORD_EXPIRES=DAYS  the logon succeeds with OCI_SUCCESS_WITH_INFO
//                                 and ORA-28002 (password expires in DAYS days).
//   QK_OCI_SLOW=CALL:N:MS[,…]     the N-th call of CALL takes MS milliseconds;
//                                 when the service context's
//                                 OCI_ATTR_CALL_TIMEOUT is shorter, the call
//                                 stops at the timeout with ORA-03156.
#pragma once

#include <cstdint>
#include <string>

#include "oci_sqlite.h"

namespace oci_sqlite {

// Counts a call of `call` on `svc` (may be null) and raises the failure the
// environment asks for, if any. Also raises ORA-03114 once the session is
// dead.
void CheckFaults(const char* call, Svc* svc);

// Days until the password expires, or -1.
int PasswordExpiresInDays();

// True for the codes after which the connection is gone.
bool EndsConnection(int code);

}  // namespace oci_sqlite
