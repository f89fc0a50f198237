/*
 * Keeps a session's NLS parameters in s.nls_parameters and mirrors them into a temporary
 * NLS_SESSION_PARAMETERS table that statements can query. StartSessionNls seeds the map from
 * main.NLS_SESSION_PARAMETERS when that table can be read, then sets language and territory from
 * NLS_LANG and the numeric characters and date format from s.nls. AlterSessionNls reads each NLS_
 * assignment out of an ALTER SESSION text into the map. Both end with Show, which drops and
 * rebuilds the temporary table, so its rows follow the map after each call.
 */
#include "session_nls.h"

#include <cctype>
#include <cstdlib>

#include "engine.h"

namespace oci_sqlite {
namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Writes the session's parameters into its temporary NLS_SESSION_PARAMETERS.
void Show(Session& s) {
  sqlite3_exec(s.db,
               "DROP TABLE IF EXISTS temp.NLS_SESSION_PARAMETERS;"
               "CREATE TEMP TABLE NLS_SESSION_PARAMETERS (PARAMETER TEXT, VALUE TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(s.db, "INSERT INTO temp.NLS_SESSION_PARAMETERS VALUES (?1, ?2)", -1, &st,
                     nullptr);
  for (const auto& [parameter, value] : s.nls_parameters) {
    sqlite3_bind_text(st, 1, parameter.data(), static_cast<int>(parameter.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

}  // namespace

void StartSessionNls(Session& s) {
  s.nls_parameters.clear();
  sqlite3_stmt* st = nullptr;
  // When the main table cannot be prepared the map starts empty; sqlite3_finalize on a null
  // statement does nothing.
  if (sqlite3_prepare_v2(s.db, "SELECT PARAMETER, VALUE FROM main.NLS_SESSION_PARAMETERS", -1,
                         &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      // A row with a NULL parameter is skipped and a NULL value is stored as an empty string.
      if (p) s.nls_parameters[p] = v ? v : "";
    }
  }
  sqlite3_finalize(st);
  // NLS_LANG: LANGUAGE_TERRITORY.CHARACTERSET; a client without it speaks
  // AMERICAN_AMERICA.
  const char* lang = std::getenv("NLS_LANG");
  std::string language = "AMERICAN", territory = "AMERICA";
  if (lang && *lang) {
    // "portuguese_brazil.al32utf8" gives PORTUGUESE and BRAZIL; "_BRAZIL" keeps AMERICAN with
    // BRAZIL; "FRENCH" gives FRENCH and keeps AMERICA.
    const std::string l = Upper(lang);
    const size_t dot = l.find('.');
    const std::string head = l.substr(0, dot);
    const size_t underscore = head.find('_');
    if (underscore != 0) language = head.substr(0, underscore);
    if (underscore != std::string::npos) territory = head.substr(underscore + 1);
  }
  s.nls_parameters["NLS_LANGUAGE"] = language;
  s.nls_parameters["NLS_TERRITORY"] = territory;
  // Two characters, the decimal mark first and then the group separator.
  s.nls_parameters["NLS_NUMERIC_CHARACTERS"] = std::string{s.nls.decimal, s.nls.group};
  s.nls_parameters["NLS_DATE_FORMAT"] = s.nls.date_format;
  Show(s);
}

void AlterSessionNls(Session& s, const std::string& sql) {
  const std::string u = Upper(sql);
  for (size_t at = u.find("NLS_"); at != std::string::npos; at = u.find("NLS_", at)) {
    // NLS_ inside a longer name, such as XNLS_, is not a parameter; the search moves on past it.
    if (at > 0 && IsNameChar(u[at - 1])) {
      at += 4;
      continue;
    }
    size_t k = at;
    while (k < u.size() && IsNameChar(u[k])) ++k;
    const std::string name = u.substr(at, k - at);
    while (k < u.size() && std::isspace(static_cast<unsigned char>(u[k]))) ++k;
    // A name not followed by '=' raises error 922.
    if (k >= u.size() || u[k] != '=') Fail(922, "missing or invalid option");
    ++k;
    while (k < u.size() && std::isspace(static_cast<unsigned char>(u[k]))) ++k;
    std::string value;
    // A quoted value is cut from sql rather than u, so NLS_DATE_FORMAT = 'YYYY-MM-DD hh24' keeps
    // its case; an unclosed quote raises 922.
    if (k < u.size() && u[k] == '\'') {
      const size_t close = sql.find('\'', k + 1);
      if (close == std::string::npos) Fail(922, "missing or invalid option");
      value = sql.substr(k + 1, close - k - 1);
      k = close + 1;
    } else {
      const size_t start = k;
      while (k < u.size() && IsNameChar(u[k])) ++k;
      value = u.substr(start, k - start);
    }
    // Oracle shows names of languages, sorts and the like in upper case.
    s.nls_parameters[name] = name == "NLS_DATE_FORMAT" || name == "NLS_TIMESTAMP_FORMAT" ||
                                     name == "NLS_NUMERIC_CHARACTERS"
                                 ? value
                                 : Upper(value);
    // The next search starts after the value, so NLS_ inside a quoted value is not read as another
    // name.
    at = k;
  }
  Show(s);
}

}  // namespace oci_sqlite
