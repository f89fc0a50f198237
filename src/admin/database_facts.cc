/*
 * Gathers the facts the check report shows about the database, each read inside the `fact` lambda,
 * which turns a thrown exception into a "not answered (...)" line with credentials blanked, so one
 * failing query never stops the ones after it. The character-set query fills `database`, and the
 * length-semantics line reuses that map instead of querying again. The clock fact compares SYSDATE
 * with this host's clock. The session NLS fact returns lines that each begin with a newline, so
 * they print indented under their heading.
 */
#include "admin/database_facts.h"

#include <cstdlib>
#include <exception>
#include <map>

#include "admin/health.h"
#include "base/date_time.h"
#include "db/connection.h"

namespace qk::host {
namespace {

// PARAMETER -> VALUE of one of the NLS dictionary views.
std::map<std::string, std::string> Parameters(IConfigurarConexoes& conexao, const char* view) {
  ScopedQuery q(conexao);
  q->Add(std::string("SELECT PARAMETER, VALUE FROM ") + view);
  q->Open();
  std::map<std::string, std::string> values;
  for (; !q->Eof(); q->Next()) values[q->AsString("PARAMETER")] = q->AsString("VALUE");
  return values;
}

std::string Value(const std::map<std::string, std::string>& values, const char* name) {
  const auto it = values.find(name);
  // A parameter the view does not list reads as "(not set)" rather than an empty value.
  return it == values.end() ? "(not set)" : it->second;
}

}  // namespace

std::string FormatOffset(long long seconds) {
  // Adding 30 before the integer division rounds to the nearest minute: -9030 s is 150.5 min,
  // (9030+30)/60 = 151, giving "-02:31". The sign comes from `seconds`, so -20 s prints "-00:00".
  const long long minutes = (std::llabs(seconds) + 30) / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%c%02lld:%02lld", seconds < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

void ReportDatabaseFacts(IConfigurarConexoes& conexao, const std::vector<std::string>& secrets,
                         std::FILE* out) {
  std::fprintf(out, "The database as the service's statements meet it:\n");
  const auto fact = [&](const char* name, const auto& read) {
    std::string text;
    try {
      text = read();
    } catch (const std::exception& e) {
      text = "not answered (" + WithoutSecrets(e.what(), secrets) + ")";
    }
    // A text that opens with a newline (the session NLS list) gets no space after the colon, so
    // its lines start cleanly below the name.
    const char* space = !text.empty() && text[0] == '\n' ? "" : " ";
    std::fprintf(out, "  %s:%s%s\n", name, space, text.c_str());
  };
  std::map<std::string, std::string> database;
  fact("character set", [&] {
    database = Parameters(conexao, "NLS_DATABASE_PARAMETERS");
    return Value(database, "NLS_CHARACTERSET");
  });
  // Written only when the character-set query returned rows; if it threw or the view was empty,
  // this line is left out instead of printing "(not set)".
  if (!database.empty())
    fact("length semantics", [&] { return Value(database, "NLS_LENGTH_SEMANTICS"); });
  fact("clock", [&] {
    ScopedQuery q(conexao);
    q->Add("SELECT SYSDATE AS AGORA FROM DUAL");
    q->Open();
    const DateTime database_now = q->AsDateTime("AGORA");
    const DateTime host_now = local_now();
    // Whole seconds, truncated toward zero; positive means the database clock is ahead of this
    // host.
    const long long seconds = (database_now.ms - host_now.ms) / 1000;
    return format_sql_datetime(database_now) + ", this host " + format_sql_datetime(host_now) +
           " (offset " + FormatOffset(seconds) + ")";
  });
  fact("session NLS", [&] {
    std::string list;
    for (const auto& [parameter, value] : Parameters(conexao, "NLS_SESSION_PARAMETERS"))
      list += "\n    " + parameter + " = " + value;
    return list;
  });
}

}  // namespace qk::host
