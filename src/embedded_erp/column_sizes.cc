#include "embedded_erp/column_sizes.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "db/sqlite/decimal.h"
#include "embedded_erp/settings.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp {
namespace {

std::string Text(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

// QK_CHECK_LENGTH(value, maximum, column[, semantics]): the value, or
// ORA-12899 when its text is longer than the column holds, counted in bytes
// when `semantics` is 'BYTE' and in characters when it is 'CHAR' or absent
// (the triggers of files made before the setting existed pass three).
void CheckLength(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
    const std::string text = Text(argv[0]);
    const bool bytes = argc > 3 && Text(argv[3]) == "BYTE";
    long long size = static_cast<long long>(text.size());
    if (!bytes) {
      size = 0;
      for (const char c : text) size += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    const long long maximum = sqlite3_value_int64(argv[1]);
    if (size > maximum) {
      const std::string message = "ORA-12899: value too large for column " + Text(argv[2]) +
                                  " (actual: " + std::to_string(size) +
                                  ", maximum: " + std::to_string(maximum) + ")";
      sqlite3_result_error(ctx, message.c_str(), -1);
      return;
    }
  }
  sqlite3_result_null(ctx);
}

// A numeric argument that is not a whole number: what a NUMBER(p,s) column
// may have to round.
bool IsReal(sqlite3_value* v) { return sqlite3_value_numeric_type(v) == SQLITE_FLOAT; }

// QK_CHECK_PRECISION(value, precision, scale): ORA-01438 when the number,
// rounded to the scale, has more integer digits than precision - scale.
void CheckPrecision(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int type = sqlite3_value_numeric_type(argv[0]);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    const double v = sqlite3_value_double(argv[0]);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const double rounded = std::fabs(db::sqlite::RoundToScale(v, scale));
    if (!std::isfinite(v) || rounded >= std::pow(10.0, precision - scale)) {
      sqlite3_result_error(
          ctx, "ORA-01438: value larger than specified precision allowed for this column", -1);
      return;
    }
  }
  sqlite3_result_null(ctx);
}

// QK_ROUND_TO_SCALE(value, scale): the number a NUMBER(p, scale) column
// stores for a value; any other value as it is.
void RoundToScale(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (!IsReal(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  const double rounded =
      db::sqlite::RoundToScale(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1]));
  if (std::nearbyint(rounded) == rounded && std::fabs(rounded) < 9e18) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(rounded));
  } else {
    sqlite3_result_double(ctx, rounded);
  }
}

// QK_NEEDS_ROUNDING(value, scale): whether the column would store another
// number than `value`.
void NeedsRounding(sqlite3_context* ctx, int, sqlite3_value** argv) {
  bool needs = false;
  if (IsReal(argv[0])) {
    const double v = sqlite3_value_double(argv[0]);
    needs = db::sqlite::RoundToScale(v, sqlite3_value_int(argv[1])) != v;
  }
  sqlite3_result_int(ctx, needs);
}

int RegisterFunctions(sqlite3* db, char**, const sqlite3_api_routines*) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (int args : {3, 4})
    sqlite3_create_function_v2(db, "QK_CHECK_LENGTH", args, flags, nullptr, &CheckLength, nullptr,
                               nullptr, nullptr);
  sqlite3_create_function_v2(db, "QK_ROUND_TO_SCALE", 2, flags, nullptr, &RoundToScale, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "QK_NEEDS_ROUNDING", 2, flags, nullptr, &NeedsRounding, nullptr,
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

// What the triggers of one table do: the size checks, as a select list over
// NEW; the columns whose numbers are rounded, as the condition over NEW and
// the assignments that round them. All empty when no column has a size.
struct TableChecks {
  std::string checks;
  std::string needs_rounding;
  std::string rounding;
};

TableChecks Checks(sqlite3* db, const std::string& table, const std::string& semantics) {
  static const std::regex kSized(
      R"(\s*(VARCHAR2|VARCHAR|CHAR|NUMBER)\s*\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\)\s*)",
      std::regex::icase);
  TableChecks t;
  const auto append = [](std::string& list, const char* separator, const std::string& item) {
    if (!list.empty()) list += separator;
    list += item;
  };
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT name, type FROM pragma_table_info(" + Quoted(table) + ")";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    std::smatch m;
    if (!std::regex_match(type, m, kSized)) continue;
    const std::string value = "NEW." + Quoted(column);
    if (EqualsIgnoreCase(m[1].str(), "NUMBER")) {
      const std::string scale = m[3].matched ? m[3].str() : "0";
      append(t.checks, ", ", "QK_CHECK_PRECISION(" + value + ", " + m[2].str() + ", " + scale + ")");
      append(t.needs_rounding, " OR ", "QK_NEEDS_ROUNDING(" + value + ", " + scale + ")");
      append(t.rounding, ", ",
             Quoted(column) + " = QK_ROUND_TO_SCALE(" + Quoted(column) + ", " + scale + ")");
    } else {
      const std::string name = Quoted(kSchemaOwner) + "." + Quoted(table) + "." + Quoted(column);
      append(t.checks, ", ",
             "QK_CHECK_LENGTH(" + value + ", " + m[2].str() + ", '" + name + "', '" + semantics +
                 "')");
    }
  }
  sqlite3_finalize(st);
  return t;
}

}  // namespace

void InstallColumnSizeFunctions(sqlite3* db) { RegisterFunctions(db, nullptr, nullptr); }

void InstallColumnSizeFunctionsEverywhere() {
  static std::once_flag once;
  std::call_once(once,
                 [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&RegisterFunctions)); });
}

void CreateColumnSizeTriggers(sqlite3* db) {
  const std::string semantics = Setting(db, kLengthSemantics) == "CHAR" ? "CHAR" : "BYTE";
  for (const std::string& table : Tables(db)) {
    const TableChecks t = Checks(db, table, semantics);
    if (t.checks.empty()) continue;
    for (const std::string event : {"INSERT", "UPDATE"}) {
      Exec(db, ("CREATE TRIGGER " + Quoted("QK_SIZE_" + event + "_" + table) + " BEFORE " + event +
                " ON " + Quoted(table) + " BEGIN SELECT " + t.checks + "; END")
                   .c_str());
      // The row is written again with its numbers rounded (the trigger does
      // not fire itself: SQLite's recursive triggers stay off).
      if (t.rounding.empty()) continue;
      Exec(db, ("CREATE TRIGGER " + Quoted("QK_SCALE_" + event + "_" + table) + " AFTER " + event +
                " ON " + Quoted(table) + " WHEN " + t.needs_rounding + " BEGIN UPDATE " +
                Quoted(table) + " SET " + t.rounding + " WHERE rowid = NEW.rowid; END")
                   .c_str());
    }
  }
}

}  // namespace qk::embedded_erp
