// The ERP's parameter functions, PARAMFILIAL.OBTERCOMONUMBER(name, branch)
// and PARAMFILIAL.OBTERCOMOVARCHAR2(name, branch), registered on a SQLite
// connection under the names the Oracle-dialect layer calls:
// PARAMFILIAL__OBTERCOMONUMBER and PARAMFILIAL__OBTERCOMOVARCHAR2.
//
// Both read QKPARAMFILIAL.VALOR of the parameter NOME for the branch; when the
// branch has no value (no row, or a null or empty VALOR) the value of branch
// '99', which holds the settings of every branch, is used. A null or empty
// branch means '99'. A parameter found nowhere gives NULL. The NUMBER form
// converts the text as Oracle's TO_NUMBER does and fails with
// "ORA-01722: invalid number" when it is not a number.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string_view>

namespace qk::embedded_erp {

void InstallParamFunctions(sqlite3* db);

// Oracle's TO_NUMBER of text with '.' as the decimal separator: optional blanks
// around an optional sign, digits with an optional fraction, an optional
// exponent. Anything else answers nullopt.
std::optional<double> ParseOracleNumber(std::string_view text);

}  // namespace qk::embedded_erp
