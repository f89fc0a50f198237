/*
 * Registers Oracle-behaving SQL functions under QK_ names on a SQLite connection. Text results
 * that would be empty become NULL, and text and case work by code point over UTF-8. Numbers read
 * from unparsable text fail with ORA-01722. Errors go out as "ORA-nnnnn: " messages that
 * ThrowSqliteError turns back into EOraError. QK_SYSDATE owns a DatabaseClock given as user data
 * and freed with the function. The row functions turn ROWNUM conditions into row counts, and
 * QK_ONE_ROW is an aggregate that rejects a second row.
 */
#include "db/sqlite/oracle_functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <regex>
#include <string>
#include <unordered_map>

#include "base/date_time.h"
#include "db/sqlite/database_clock.h"
#include "db/sqlite/server_extensions.h"
#include "db/sqlite/utf8.h"
#include "db/value.h"
#include "platform/unicode_case.h"

namespace qk::db::sqlite {
namespace {

using platform::UnicodeLocale;

// The largest code point one wchar_t holds (U+FFFF where it is 16 bits wide).
constexpr char32_t kWideMax = static_cast<char32_t>(std::numeric_limits<wchar_t>::max());

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// sqlite3_value_bytes is read after sqlite3_value_text so the count is of the UTF-8 form just
// produced; a NULL value gives an empty string.
std::string Text(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string();
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) {
    sqlite3_result_null(ctx);  // Oracle has no empty text
  } else {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since s is freed when the caller returns.
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
}

void ResultNumber(sqlite3_context* ctx, double d) {
  // Whole values below 9e18 in magnitude return as integers, so ROUND(2.5) gives 3 and not 3.0;
  // the bound keeps the cast inside the int64 range.
  if (std::nearbyint(d) == d && std::fabs(d) < 9e18) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
  } else {
    sqlite3_result_double(ctx, d);
  }
}

void InvalidNumber(sqlite3_context* ctx) { sqlite3_result_error(ctx, "ORA-01722: invalid number", -1); }

// A numeric argument, as Oracle converts text to a number.
bool Number(sqlite3_context* ctx, sqlite3_value* v, double* out) {
  // Stored numbers pass through as doubles; anything else, blobs included, is read as text and
  // parsed.
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      *out = sqlite3_value_double(v);
      return true;
    default: {
      const auto n = parse_number(Text(v));
      if (!n) {
        InvalidNumber(ctx);
        return false;
      }
      *out = *n;
      return true;
    }
  }
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (IsNull(argv[i])) return true;
  }
  return false;
}

// SYSDATE by the clock of the connection's database (user data).
void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  // The pointer is the DatabaseClock handed over at registration; the text has the 'YYYY-MM-DD
  // HH:MM:SS' form that Trunc parses back.
  const auto* clock = static_cast<const DatabaseClock*>(sqlite3_user_data(ctx));
  const std::string now = format_sql_datetime(clock->Now());
  sqlite3_result_text(ctx, now.data(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
}

template <bool kUpper>
void ChangeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  std::string s = Text(argv[0]);
  // An ASCII pass changes letters in place; only when a byte of 0x80 or more appears is the text
  // decoded and mapped through the Unicode locale's wide ctype.
  bool ascii = true;
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      ascii = false;
    } else if (kUpper && u >= 'a' && u <= 'z') {
      c = static_cast<char>(u - 32);
    } else if (!kUpper && u >= 'A' && u <= 'Z') {
      c = static_cast<char>(u + 32);
    }
  }
  if (!ascii) {
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(UnicodeLocale());
    std::u32string cps = Utf8Decode(s);
    for (char32_t& cp : cps) {
      // Code points one wchar_t cannot hold are left unchanged.
      if (cp > kWideMax) continue;
      const wchar_t w = static_cast<wchar_t>(cp);
      cp = static_cast<char32_t>(kUpper ? ct.toupper(w) : ct.tolower(w));
    }
    s = Utf8Encode(cps);
  }
  ResultText(ctx, s);
}

// TRIM, LTRIM, RTRIM: blanks, or the characters of the second argument.
template <bool kLeft, bool kRight>
void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = Utf8Decode(Text(argv[0]));
  // Matching is per code point, so LTRIM('xxaxb', 'x') stops at 'a' and gives 'axb'; a text made
  // only of set characters leaves nothing, which becomes NULL.
  const std::u32string set = argc > 1 ? Utf8Decode(Text(argv[1])) : std::u32string(U" ");
  size_t b = 0, e = s.size();
  if (kLeft) {
    while (b < e && set.find(s[b]) != std::u32string::npos) ++b;
  }
  if (kRight) {
    while (e > b && set.find(s[e - 1]) != std::u32string::npos) --e;
  }
  ResultText(ctx, Utf8Encode(s.substr(b, e - b)));
}

// Each character of `from` becomes the character at the same place in `to`;
// one without a counterpart is removed.
void QkTranslate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = Utf8Decode(Text(argv[0]));
  const std::u32string from = Utf8Decode(Text(argv[1]));
  const std::u32string to = Utf8Decode(Text(argv[2]));
  // TRANSLATE('abc', 'ab', 'X') gives 'Xc': a maps to X and b, with no counterpart, is dropped; a
  // character repeated in from takes its first mapping.
  std::u32string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    const size_t k = from.find(c);
    if (k == std::u32string::npos) {
      out.push_back(c);
    } else if (k < to.size()) {
      out.push_back(to[k]);
    }
  }
  ResultText(ctx, Utf8Encode(out));
}

// REPLACE(s, search[, replacement]): without a replacement (or with NULL) the
// occurrences are removed; a NULL search leaves s unchanged.
void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  std::string s = Text(argv[0]);
  if (IsNull(argv[1])) return ResultText(ctx, s);
  const std::string search = Text(argv[1]);
  const std::string repl = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : std::string();
  std::string out;
  // Matching is on bytes; REPLACE('a-b-c', '-') appends each piece before a match and nothing for
  // it, giving 'abc'.
  size_t pos = 0;
  for (;;) {
    const size_t k = s.find(search, pos);
    if (k == std::string::npos) break;
    out.append(s, pos, k - pos);
    out += repl;
    pos = k + search.size();
  }
  out.append(s, pos, std::string::npos);
  ResultText(ctx, out);
}

// Texts for std::wregex: a code point per wchar_t, or UTF-16 where wchar_t is
// 16 bits wide.
std::wstring Wide(const std::string& s) {
  const std::u32string cps = Utf8Decode(s);
  if constexpr (sizeof(wchar_t) >= 4) {
    return std::wstring(cps.begin(), cps.end());
  } else {
    std::wstring w;
    w.reserve(cps.size());
    for (char32_t cp : cps) {
      if (cp > 0xFFFF) {
        // U+1F600 leaves 0xF600 above 0x10000, whose high ten bits give D83D and low ten bits give
        // DE00.
        w.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
        w.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        w.push_back(static_cast<wchar_t>(cp));
      }
    }
    return w;
  }
}

std::string Narrow(const std::wstring& w) {
  if constexpr (sizeof(wchar_t) >= 4) {
    return Utf8Encode(std::u32string(w.begin(), w.end()));
  } else {
    std::u32string cps;
    cps.reserve(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
      const char32_t u = static_cast<char32_t>(w[i]);
      const char32_t next = i + 1 < w.size() ? static_cast<char32_t>(w[i + 1]) : 0;
      // Only a high surrogate followed by a low one is joined; a lone surrogate passes through as
      // its own code point.
      if (u >= 0xD800 && u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        cps.push_back(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
      } else {
        cps.push_back(u);
      }
    }
    return Utf8Encode(cps);
  }
}

// POSIX classes such as [[:digit:]] are understood by std::regex inside
// brackets; the Unicode locale makes [[:alpha:]] match accented letters.
std::shared_ptr<const std::wregex> CompiledRegex(const std::string& pattern) {
  // Each thread keeps its own cache, so no locking is needed; shared_ptr keeps a returned regex
  // alive after the cache is cleared.
  thread_local std::unordered_map<std::string, std::shared_ptr<const std::wregex>> cache;
  const auto it = cache.find(pattern);
  if (it != cache.end()) return it->second;
  auto re = std::make_shared<std::wregex>();
  re->imbue(UnicodeLocale());
  // A bad pattern throws std::regex_error here, before anything is cached, and RegexpReplace
  // reports it.
  re->assign(Wide(pattern), std::regex_constants::ECMAScript);
  // Past 256 entries the whole cache is dropped rather than evicting one entry.
  if (cache.size() > 256) cache.clear();
  cache.emplace(pattern, re);
  return re;
}

void RegexpReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string s = Text(argv[0]);
  if (IsNull(argv[1])) return ResultText(ctx, s);
  const std::string repl = argc > 2 && !IsNull(argv[2]) ? Text(argv[2]) : std::string();
  try {
    const auto re = CompiledRegex(Text(argv[1]));
    // Oracle writes back-references as \1; std::regex as $1.
    std::wstring wrepl;
    // A literal $ is doubled first so it is not read as a reference, then \n becomes $n: the
    // replacement \1-$ becomes $1-$$.
    for (const wchar_t c : Wide(repl)) {
      if (c == L'$') {
        wrepl += L"$$";
      } else {
        wrepl += c;
      }
    }
    for (size_t k = 0; k + 1 < wrepl.size(); ++k) {
      if (wrepl[k] == L'\\' && wrepl[k + 1] >= L'0' && wrepl[k + 1] <= L'9') wrepl[k] = L'$';
    }
    // std::regex_replace replaces every match by default.
    ResultText(ctx, Narrow(std::regex_replace(Wide(s), *re, wrepl)));
  } catch (const std::regex_error& e) {
    // The ORA-12733 prefix lets ThrowSqliteError raise it as that Oracle code.
    const std::string msg = std::string("ORA-12733: invalid regular expression: ") + e.what();
    sqlite3_result_error(ctx, msg.c_str(), -1);
  }
}

void ToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
      return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return sqlite3_result_value(ctx, argv[0]);
    default: {
      const std::string s = Text(argv[0]);
      const auto n = parse_number(s);
      if (!n) return InvalidNumber(ctx);
      // Text without a point or exponent becomes an integer, so TO_NUMBER('42') is 42 while
      // TO_NUMBER('42.0') stays the double 42.0.
      if (s.find_first_of(".eE") == std::string::npos && std::fabs(*n) < 9e18) {
        return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*n));
      }
      return sqlite3_result_double(ctx, *n);
    }
  }
}

double Scale(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool* ok) {
  // With one argument the scale is 10^0 = 1. ROUND(x, 2.7) scales by 100 and ROUND(x, -1) by 0.1.
  // When the second argument is not a number, ok is false and the error is already set.
  double digits = 0;
  *ok = argc < 2 || Number(ctx, argv[1], &digits);
  return std::pow(10.0, std::trunc(digits));
}

// TRUNC of a date ('YYYY-MM-DD HH:MM:SS' text) to the day, month or year; of
// a number toward zero.
void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const int type = sqlite3_value_type(argv[0]);
  // Only text that parses as a datetime is truncated as a date; other text falls through to number
  // parsing.
  if (type == SQLITE_TEXT) {
    if (const auto dt = parse_sql_datetime(Text(argv[0]))) {
      CivilTime c = dt->civil();
      const std::string fmt = argc > 1 ? Text(argv[1]) : "DD";
      if (fmt == "MM" || fmt == "MONTH" || fmt == "MON") {
        c.day = 1;
      } else if (fmt == "YYYY" || fmt == "YEAR" || fmt == "YY") {
        c.day = 1;
        c.month = 1;
      } else if (fmt != "DD" && fmt != "DDD" && fmt != "J") {
        return sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
      }
      c.hour = c.minute = c.second = c.millisecond = 0;
      return ResultText(ctx, format_sql_datetime(DateTime::from_civil(c)));
    }
  }
  double d = 0;
  if (!Number(ctx, argv[0], &d)) return;
  bool ok = true;
  const double scale = Scale(ctx, argc, argv, &ok);
  if (!ok) return;
  // TRUNC(12.345, 2): the product truncates to 1234, and dividing by 100 gives 12.34.
  ResultNumber(ctx, std::trunc(d * scale) / scale);
}

// ROUND of a number, halves away from zero.
void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  double d = 0;
  if (!Number(ctx, argv[0], &d)) return;
  bool ok = true;
  const double scale = Scale(ctx, argc, argv, &ok);
  if (!ok) return;
  // std::round takes halves away from zero, so ROUND(-2.5) is -3.
  ResultNumber(ctx, std::round(d * scale) / scale);
}

void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = Utf8Decode(Text(argv[0]));
  double pos = 0, len = 0;
  if (!Number(ctx, argv[1], &pos)) return;
  if (argc > 2 && !Number(ctx, argv[2], &len)) return;
  const long long size = static_cast<long long>(s.size());
  long long start = static_cast<long long>(std::trunc(pos));
  // Position 0 counts as 1, and a negative position counts back from the end: SUBSTR('abcde', -2)
  // starts at 5 - 2 + 1 = 4 and gives 'de'.
  if (start == 0) start = 1;
  if (start < 0) start = size + start + 1;
  if (start < 1 || start > size) return sqlite3_result_null(ctx);
  long long count = size - start + 1;
  if (argc > 2) {
    const long long want = static_cast<long long>(std::trunc(len));
    // A length below 1, like a start outside the text, yields NULL.
    if (want < 1) return sqlite3_result_null(ctx);
    if (want < count) count = want;
  }
  ResultText(ctx, Utf8Encode(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count))));
}

void Length(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  // The length counts code points, and an empty text gives NULL rather than 0.
  const size_t n = Utf8Decode(Text(argv[0])).size();
  if (n == 0) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(n));
}

// The LIMIT that stands for a ROWNUM condition: ROWNUM <= x, ROWNUM < x,
// ROWNUM = x ('LE', 'LT', 'EQ'). ROWNUM = x holds only for x = 1, as rows are
// numbered only once they pass.
void RowLimit(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A NULL bound admits no rows.
  if (IsNull(argv[0])) return sqlite3_result_int64(ctx, 0);
  double x = 0;
  if (!Number(ctx, argv[0], &x)) return;
  const std::string op = Text(argv[1]);
  double n = 0;
  // ROWNUM <= 2.5 gives floor 2, ROWNUM < 2.5 gives ceil 3 - 1 = 2 and ROWNUM < 3 gives 2; any
  // operator other than LE or LT is taken as EQ.
  if (op == "LE") {
    n = std::floor(x);
  } else if (op == "LT") {
    n = std::ceil(x) - 1;
  } else {
    n = x == 1 ? 1 : 0;
  }
  // Negative counts become 0 and huge ones are capped at 9e18 so the cast stays in range.
  sqlite3_result_int64(ctx, n < 0 ? 0 : static_cast<sqlite3_int64>(std::fmin(n, 9e18)));
}

// The window that a condition on a row number n = 1, 2, … admits, as SQLite
// compares an integer with x (no affinity on either side: every number sorts
// before every text or blob, and NULL admits nothing).
//   QK_ROWSKIP(x, 'GE' | 'GT'): how many leading numbers n >= x / n > x rejects;
//   QK_ROWTAKE(x, 'LE' | 'LT'): how many leading numbers n <= x / n < x admits.
// Both lie in [0, kRowsMax]; kRowsMax stands for "all".
constexpr double kRowsMax = 9e18;
constexpr sqlite3_int64 kRowsMaxInt = 9000000000000000000;

// A NaN becomes 0, since fmax returns its other argument.
sqlite3_int64 ClampRows(double n) {
  return static_cast<sqlite3_int64>(std::fmin(std::fmax(n, 0), kRowsMax));
}

void RowSkip(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
    return sqlite3_result_int64(ctx, ClampRows(kRowsMax));  // admits no number
  }
  // Any operator other than 'GE' is taken as 'GT'.
  const bool ge = Text(argv[1]) == "GE";
  if (type == SQLITE_INTEGER) {
    const sqlite3_int64 x = std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[0]), 0, kRowsMaxInt);
    // n >= 3 rejects 1 and 2, so 2 are skipped; n > 3 skips 3; bounds of 0 or less skip nothing.
    return sqlite3_result_int64(ctx, ge ? std::max<sqlite3_int64>(x - 1, 0) : x);
  }
  const double x = sqlite3_value_double(argv[0]);
  // For 2.5, n >= 2.5 rejects ceil(2.5) - 1 = 2 numbers and n > 2.5 rejects floor(2.5) = 2.
  sqlite3_result_int64(ctx, ClampRows(ge ? std::ceil(x) - 1 : std::floor(x)));
}

void RowTake(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  // NULL admits nothing, while text or blob sorts after every number and so admits all.
  if (type == SQLITE_NULL) return sqlite3_result_int64(ctx, 0);
  if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
    return sqlite3_result_int64(ctx, ClampRows(kRowsMax));  // admits every number
  }
  const bool le = Text(argv[1]) == "LE";
  if (type == SQLITE_INTEGER) {
    const sqlite3_int64 x = std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[0]), 0, kRowsMaxInt);
    // n <= 3 admits 3 numbers and n < 3 admits 2; bounds of 0 or less admit none.
    return sqlite3_result_int64(ctx, le ? x : std::max<sqlite3_int64>(x - 1, 0));
  }
  const double x = sqlite3_value_double(argv[0]);
  // n <= 2.5 admits floor 2 and n < 2.5 admits ceil 3 - 1 = 2.
  sqlite3_result_int64(ctx, ClampRows(le ? std::floor(x) : std::ceil(x) - 1));
}

// Per-group state in SQLite's aggregate context, which SQLite zeroes on first allocation, so rows
// starts at 0 and value at null.
struct OneRow {
  sqlite3_int64 rows;
  sqlite3_value* value;
};

void OneRowStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* state = static_cast<OneRow*>(sqlite3_aggregate_context(ctx, sizeof(OneRow)));
  if (!state) return sqlite3_result_error_nomem(ctx);
  // The first value is duplicated because argv does not outlive the step call; a second row sets
  // ORA-01427 as the call's error.
  if (++state->rows == 1) {
    state->value = sqlite3_value_dup(argv[0]);
  } else {
    sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
  }
}

void OneRowFinal(sqlite3_context* ctx) {
  auto* state = static_cast<OneRow*>(sqlite3_aggregate_context(ctx, 0));
  // A group with no rows never allocated state, so the result is NULL.
  if (!state || !state->value) return sqlite3_result_null(ctx);
  sqlite3_result_value(ctx, state->value);
  // sqlite3_result_value copies the value, so the duplicate is freed and the pointer cleared.
  sqlite3_value_free(state->value);
  state->value = nullptr;
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Functions are innocuous and, unless told otherwise, deterministic, which lets SQLite reuse one
// call's result for equal arguments and use them in index expressions.
void Register(sqlite3* db, const char* name, int args, Fn fn, bool deterministic = true) {
  const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (deterministic ? SQLITE_DETERMINISTIC : 0);
  sqlite3_create_function_v2(db, name, args, flags, nullptr, fn, nullptr, nullptr, nullptr);
}

}  // namespace

void RegisterOracleFunctions(sqlite3* db) {
  const ServerExtensions& ext = GetServerExtensions();
  // The zone comes from the server extensions when they provide one, else the host's. A zone
  // DatabaseClock rejects throws ORA-01882 before any function is registered.
  auto clock = std::make_unique<DatabaseClock>(ext.time_zone ? ext.time_zone(db) : "");
  // The connection owns the clock from here, and the lambda deletes it when the function is
  // dropped. Without the deterministic flag, each call reads the clock again.
  sqlite3_create_function_v2(
      db, "QK_SYSDATE", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, clock.release(), Sysdate, nullptr,
      nullptr, [](void* p) { delete static_cast<DatabaseClock*>(p); });
  Register(db, "QK_UPPER", 1, ChangeCase<true>);
  Register(db, "QK_LOWER", 1, ChangeCase<false>);
  // QK_TRIM is registered with one argument only, so it always strips blanks from both ends.
  Register(db, "QK_TRIM", 1, Trim<true, true>);
  // One name is registered per argument count, and SQLite picks the version by how many arguments
  // the call passes.
  for (int args : {1, 2}) {
    Register(db, "QK_LTRIM", args, Trim<true, false>);
    Register(db, "QK_RTRIM", args, Trim<false, true>);
    Register(db, "QK_TRUNC", args, Trunc);
    Register(db, "QK_ROUND", args, Round);
  }
  Register(db, "QK_TRANSLATE", 3, QkTranslate);
  for (int args : {2, 3}) {
    Register(db, "QK_REPLACE", args, Replace);
    Register(db, "QK_REGEXP_REPLACE", args, RegexpReplace);
    Register(db, "QK_SUBSTR", args, Substr);
  }
  Register(db, "QK_TO_NUMBER", 1, ToNumber);
  Register(db, "QK_LENGTH", 1, Length);
  Register(db, "QK_ROWLIMIT", 2, RowLimit);
  Register(db, "QK_ROWSKIP", 2, RowSkip);
  Register(db, "QK_ROWTAKE", 2, RowTake);
  // Passing step and final functions but no scalar function makes QK_ONE_ROW an aggregate.
  sqlite3_create_function_v2(db, "QK_ONE_ROW", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                             nullptr, OneRowStep, OneRowFinal, nullptr);
}

}  // namespace qk::db::sqlite
