// What `ecommerce_qk check` reports of the database besides its statements:
// the facts that make the same statement answer differently from one
// database to another. The character set and length semantics decide
// whether a text fits its column (an accented letter takes two bytes of
// UTF-8); the database's clock, not this host's, stamps SYSDATE into orders
// and cancellations; the session's NLS settings decide how numbers and dates
// cross as text and how texts sort. Read from Oracle's dictionary views,
// which the embedded ERP answers with its own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qk {
class IConfigurarConexoes;
}

namespace qk::host {

// Writes the facts to `out`, one a line; a fact the database does not
// answer is written with its error, never failing the check. Error texts
// go through WithoutSecrets with `secrets`.
void ReportDatabaseFacts(IConfigurarConexoes& conexao, const std::vector<std::string>& secrets,
                         std::FILE* out);

// "+03:00", "-02:30": the offset of `seconds` rounded to the minute.
std::string FormatOffset(long long seconds);

}  // namespace qk::host
