#include "embedded_erp/column_sizes.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp {
namespace {

std::string Text(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// QK_CHECK_LENGTH(value, maximum, column): the value, or ORA-12899 when its
// text has more characters than the column holds.
void CheckLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
    const std::string text = Text(argv[0]);
    long long characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const long long maximum = sqlite3_value_int64(argv[1]);
    if (characters > maximum) {
      const std::string message = "ORA-12899: value too large for column " + Text(argv[2]) +
                                  " (actual: " + std::to_string(characters) +
                                  ", maximum: " + std::to_string(maximum) + ")";
      sqlite3_result_error(ctx, message.c_str(), -1);
      return;
    }
  }
  sqlite3_result_null(ctx);
}

// QK_CHECK_PRECISION(value, precision, scale): ORA-01438 when the number,
// rounded to the scale, has more integer digits than precision - scale.
void CheckPrecision(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int type = sqlite3_value_numeric_type(argv[0]);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    const double v = sqlite3_value_double(argv[0]);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const double unit = std::pow(10.0, scale);
    const double rounded = std::round(std::fabs(v) * unit) / unit;
    if (!std::isfinite(v) || rounded >= std::pow(10.0, precision - scale)) {
      sqlite3_result_error(
          ctx, "ORA-01438: value larger than specified precision allowed for this column", -1);
      return;
    }
  }
  sqlite3_result_null(ctx);
}

int RegisterFunctions(sqlite3* db, char**, const sqlite3_api_routines*) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  sqlite3_create_function_v2(db, "QK_CHECK_LENGTH", 3, flags, nullptr, &CheckLength, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "QK_CHECK_PRECISION", 3, flags, nullptr, &CheckPrecision, nullptr,
                             nullptr, nullptr);
  return SQLITE_OK;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::vector<std::string> Tables(sqlite3* db) {
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name FROM sqlite_master WHERE type = 'table' "
                     "AND name NOT LIKE 'sqlite%' ORDER BY name",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return tables;
}

// The checks of one table's columns, as a select list over NEW; empty when no
// column has a size.
std::string Checks(sqlite3* db, const std::string& table) {
  static const std::regex kSized(
      R"(\s*(VARCHAR2|VARCHAR|CHAR|NUMBER)\s*\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\)\s*)",
      std::regex::icase);
  std::string checks;
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT name, type FROM pragma_table_info(" + Quoted(table) + ")";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    std::smatch m;
    if (!std::regex_match(type, m, kSized)) continue;
    if (!checks.empty()) checks += ", ";
    const std::string value = "NEW." + Quoted(column);
    if (EqualsIgnoreCase(m[1].str(), "NUMBER")) {
      checks += "QK_CHECK_PRECISION(" + value + ", " + m[2].str() + ", " +
                (m[3].matched ? m[3].str() : "0") + ")";
    } else {
      const std::string name = Quoted(kSchemaOwner) + "." + Quoted(table) + "." + Quoted(column);
      checks += "QK_CHECK_LENGTH(" + value + ", " + m[2].str() + ", '" + name + "')";
    }
  }
  sqlite3_finalize(st);
  return checks;
}

}  // namespace

void InstallColumnSizeFunctions(sqlite3* db) { RegisterFunctions(db, nullptr, nullptr); }

void InstallColumnSizeFunctionsEverywhere() {
  static std::once_flag once;
  std::call_once(once,
                 [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterFunctions)); });
}

void CreateColumnSizeTriggers(sqlite3* db) {
  for (const std::string& table : Tables(db)) {
    const std::string checks = Checks(db, table);
    if (checks.empty()) continue;
    for (const char* event : {"INSERT", "UPDATE"}) {
      const std::string sql = std::string("CREATE TRIGGER ") +
                              Quoted("QK_SIZE_" + std::string(event) + "_" + table) + " BEFORE " +
                              event + " ON " + Quoted(table) + " BEGIN SELECT " + checks + "; END";
      Exec(db, sql.c_str());
    }
  }
}

}  // namespace qk::embedded_erp
