// The session's NLS parameters as a program reads them from the dictionary
// view NLS_SESSION_PARAMETERS: the database's own, then what the client's
// NLS_LANG gives a new session, then what ALTER SESSION set. The view is a
// temporary table of the session's connection, which hides the embedded
// ERP's view of the same name.
#pragma once

#include <string>

#include "oci_sqlite.h"

namespace oci_sqlite {

// Fills the session's parameters at logon (s.nls holds its defaults).
void StartSessionNls(Session& s);

// Takes the NLS_… = value settings of an ALTER SESSION statement.
void AlterSessionNls(Session& s, const std::string& sql);

}  // namespace oci_sqlite
