/*
 * Supplies the text reported for each Oracle error number the library raises, and the routine that
 * raises such an error by throwing a Failure that carries the number and a message. A code missing
 * from the table still gets a text, so any code can be injected and reported.
 */
#include <map>

#include "oci_sqlite.h"

namespace oci_sqlite {

std::string ErrorText(int code) {
  // A function-local static, built once on the first call and shared by every later one; lookups
  // only read it.
  static const std::map<int, const char*> kTexts = {
      {28, "your session has been killed"},
      {904, "invalid identifier"},
      {932, "inconsistent datatypes"},
      {942, "table or view does not exist"},
      {1008, "not all variables bound"},
      {1012, "not logged on"},
      {1017, "invalid username/password; logon denied"},
      {1036, "illegal variable name/number"},
      {1092, "ORACLE instance terminated. Disconnection forced"},
      {1405, "fetched column value is NULL"},
      {1406, "fetched column value was truncated"},
      {1455, "converting column overflows integer datatype"},
      {1465, "invalid hex number"},
      {1722, "invalid number"},
      {1861, "literal does not match format string"},
      {3113, "end-of-file on communication channel"},
      {3114, "not connected to ORACLE"},
      {3135, "connection lost contact"},
      {3156, "OCI call timed out"},
      {6502, "PL/SQL: numeric or value error"},
      {12154, "TNS:could not resolve the connect identifier specified"},
      {12537, "TNS:connection closed"},
      {12547, "TNS:lost contact"},
      {12570, "TNS:packet reader failure"},
      {22053, "overflow error"},
      {24315, "illegal attribute type"},
      {24333, "zero iteration count"},
      {24334, "no descriptor for this position"},
      {24338, "statement handle not executed"},
      {24345, "A Truncation or null fetch error occurred"},
      {24374, "define not done before fetch or execute and fetch"},
      {24801, "illegal parameter value in OCI lob function"},
      {28000, "the account is locked"},
      {28001, "the password has expired"},
  };
  const auto it = kTexts.find(code);
  // A code not in the table, such as one chosen through QK_OCI_FAIL, falls back to a fixed text
  // rather than an empty one.
  return it == kTexts.end() ? "error injected by the test client library" : it->second;
}

// Throws instead of returning, so code after a call never runs; the message is passed on as given,
// even when empty.
void Fail(int code, const std::string& message) { throw Failure{code, message}; }

}  // namespace oci_sqlite
