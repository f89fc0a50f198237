/*
 * Maps a failed SQLite call to the Oracle error the service expects. The checks run in order: an
 * "ORA-nnnnn: " message raised by the registered SQL functions, then specific extended constraint
 * and snapshot codes, then busy, locked and open failures by primary code. SQLite's message
 * prefixes come next, and anything unmatched ends as ORA-00600.
 */
#include "db/sqlite/errors.h"

#include <cstdlib>

#include "db/ora_error.h"

namespace qk::db::sqlite {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string After(const std::string& s, const char* prefix) {
  return s.substr(std::char_traits<char>::length(prefix));
}

}  // namespace

void ThrowSqliteError(sqlite3* db, int rc, const std::string& context) {
  const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Extended codes keep the primary code in the low byte, so extended busy or locked codes the
  // switch does not match still reach ORA-00054.
  const int primary = rc & 0xFF;
  // Our SQL functions report Oracle's own error.
  if (StartsWith(msg, "ORA-") && msg.size() > 11 && msg[9] == ':') {
    // "ORA-01427: text" yields code 1427 from the five digits and the message from index 11; the
    // size check keeps substr(11) in range.
    throw EOraError(std::atoi(msg.substr(4, 5).c_str()), msg.substr(11));
  }
  switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      // The prefix is stripped only when the message starts with UNIQUE; otherwise the empty
      // prefix keeps the whole message.
      throw EOraError(1, "unique constraint (" + After(msg, StartsWith(msg, "UNIQUE") ?
                                                             "UNIQUE constraint failed: " : "") +
                             ") violated");
    case SQLITE_CONSTRAINT_NOTNULL:
      throw EOraError(1400, "cannot insert NULL into (" + After(msg, "NOT NULL constraint failed: ") + ")");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      throw EOraError(2291, "integrity constraint violated - parent key not found");
    case SQLITE_CONSTRAINT_CHECK:
      throw EOraError(2290, "check constraint violated (" + msg + ")");
    case SQLITE_BUSY_SNAPSHOT:
      throw EOraError(8177, "can't serialize access for this transaction");
    default:
      break;
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    throw EOraError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  }
  if (primary == SQLITE_CANTOPEN) {
    throw EOraError(12154, "TNS:could not resolve the connect identifier specified (" + msg + ")");
  }
  if (StartsWith(msg, "no such table: ")) {
    throw EOraError(942, "table or view does not exist (" + After(msg, "no such table: ") + ")");
  }
  if (StartsWith(msg, "no such column: ")) {
    throw EOraError(904, "\"" + After(msg, "no such column: ") + "\": invalid identifier");
  }
  if (StartsWith(msg, "no such function: ")) {
    throw EOraError(904, "\"" + After(msg, "no such function: ") + "\": invalid identifier");
  }
  if (StartsWith(msg, "ambiguous column name: ")) {
    throw EOraError(918, "column ambiguously defined (" + After(msg, "ambiguous column name: ") + ")");
  }
  // Only this case and the ORA-00600 fallback append the context.
  if (msg.find("syntax error") != std::string::npos) {
    throw EOraError(900, "invalid SQL statement (" + msg + ")" + context);
  }
  // Any constraint code the switch did not match ends as a generic ORA-02290.
  if (primary == SQLITE_CONSTRAINT) throw EOraError(2290, "constraint violated (" + msg + ")");
  throw EOraError(600, "internal error code, arguments: [sqlite " + std::to_string(rc) + "], [" +
                           msg + "]" + context);
}

}  // namespace qk::db::sqlite
