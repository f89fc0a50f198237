/*
 * Implements two SQL functions that read a named setting from QKPARAMFILIAL for a branch, falling
 * back to branch '99', and return it as a number or as text. Lookup resolves the branch and calls
 * BranchValue once or twice, each time with a fresh statement. The NUMBER form then passes the
 * text through ParseOracleNumber. Failures from SQLite or the parser become SQL errors of the call
 * instead of escaping as C++ exceptions.
 */
#include "embedded_erp/param_functions.h"

#include <charconv>
#include <cmath>
#include <string>

#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

constexpr char kAllBranches[] = "99";

// Looks up one branch's value; nullopt when it has no row or a null or empty
// value (Oracle reads the empty text as null).
std::optional<std::string> BranchValue(sqlite3* db, const std::string& name,
                                       const std::string& branch) {
  // Only the first row stepped is read. A null or empty VALOR gives nullopt just as a missing row
  // does, which lets Lookup fall back to '99'.
  sqlite3_stmt* stmt = nullptr;
  static constexpr char kSql[] =
      "SELECT VALOR FROM QKPARAMFILIAL WHERE NOME = ?1 AND CODFILIAL = ?2";
  if (sqlite3_prepare_v2(db, kSql, -1, &stmt, nullptr) != SQLITE_OK) {
    throw Exception(sqlite3_errmsg(db));
  }
  // SQLITE_STATIC is enough here because name and branch outlive the statement, which is finalized
  // before the function returns.
  sqlite3_bind_text(stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
  sqlite3_bind_text(stmt, 2, branch.data(), static_cast<int>(branch.size()), SQLITE_STATIC);
  std::optional<std::string> value;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string found(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    if (!found.empty()) value = std::move(found);
  }
  const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
  // The message is copied before sqlite3_finalize so that the thrown text is the failed step's.
  std::string error = failed ? sqlite3_errmsg(db) : "";
  sqlite3_finalize(stmt);
  if (failed) throw Exception(error);
  return value;
}

std::string TextArg(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  // A NULL argument reads as empty text, so a null branch becomes '99' in Lookup.
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_value_bytes(value)));
}

// The parameter's value for the call's (name, branch), or nullopt for NULL.
std::optional<std::string> Lookup(sqlite3_context* ctx, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return std::nullopt;
  sqlite3* db = sqlite3_context_db_handle(ctx);
  const std::string name = TextArg(argv[0]);
  std::string branch = TextArg(argv[1]);
  if (branch.empty()) branch = kAllBranches;
  auto value = BranchValue(db, name, branch);
  // Fallback only goes from a specific branch to '99', never the other way: a parameter held only
  // by branch 1 gives nothing when asked for '99'.
  if (!value && branch != kAllBranches) value = BranchValue(db, name, kAllBranches);
  return value;
}

void ObterComoNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    const auto text = Lookup(ctx, argv);
    if (!text) return sqlite3_result_null(ctx);
    const auto number = ParseOracleNumber(*text);
    if (!number) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    // Integral values below 2^53 in magnitude come back as INTEGER, so "100" gives 100 and " -12 "
    // gives -12. "75.5" stays REAL.
    if (std::trunc(*number) == *number && std::fabs(*number) < 9007199254740992.0) {
      sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*number));
    } else {
      sqlite3_result_double(ctx, *number);
    }
  } catch (const std::exception& e) {
    // Exceptions are caught here so that none crosses SQLite's C callback; the message becomes the
    // statement's error.
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void ObterComoVarchar2(sqlite3_context* ctx, int, sqlite3_value** argv) {
  try {
    const auto text = Lookup(ctx, argv);
    if (!text) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void Register(sqlite3* db, const char* name,
              void (*function)(sqlite3_context*, int, sqlite3_value**)) {
  // Registered for exactly two arguments, so a call with any other count fails when SQLite
  // prepares it.
  if (sqlite3_create_function_v2(db, name, 2, SQLITE_UTF8, nullptr, function, nullptr, nullptr,
                                 nullptr) != SQLITE_OK) {
    throw Exception(std::string("embedded ERP: cannot register ") + name + ": " +
                    sqlite3_errmsg(db));
  }
}

}  // namespace

std::optional<double> ParseOracleNumber(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < n && is_blank(text[i])) ++i;
  const size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && is_digit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
    // An exponent marker needs at least one digit after its optional sign, so "1e" is refused.
    if (exponent_digits == 0) return std::nullopt;
  }
  const size_t end = i;
  while (i < n && is_blank(text[i])) ++i;
  // Only blanks may follow the number; "12a" and "1.2.3" are refused here.
  if (i != n) return std::nullopt;
  // from_chars is locale-independent; it takes no '+' sign.
  std::string_view number = text.substr(start, end - start);
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars also reports a value outside a double's range, and that case is answered with
  // nullopt.
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
    return std::nullopt;
  }
  return value;
}

void InstallParamFunctions(sqlite3* db) {
  Register(db, "PARAMFILIAL__OBTERCOMONUMBER", ObterComoNumber);
  Register(db, "PARAMFILIAL__OBTERCOMOVARCHAR2", ObterComoVarchar2);
}

}  // namespace qk::embedded_erp
