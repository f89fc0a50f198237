/*
 * Checks Metrics only through the text Write returns: each test records calls or refusals, writes
 * with no session pool and searches the text for exact lines or blocks. Expected lines run
 * together in one string, so a match pins the order the series are written in and shows that no
 * other line sits between them. The last test parses every line and checks the format a scraper
 * reads.
 */
#include "admin/metrics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace qk::host {
namespace {

// Two port types sharing an operation's name, as the service's table has.
Operation Named(const char* name) {
  Operation operation;
  operation.name = name;
  return operation;
}
// Both port types have an operation named Pesquisar, so a counter found by the operation's name
// alone would mix the calls of the two.
const PortType marca{"QK_Marca", "uQKMarcaIntf", {Named("Pesquisar")}};
const PortType filial{"QK_Filial", "uQKFilialIntf", {Named("Pesquisar"), Named("Listar")}};

// The counters of calls, in the order of their names whatever the order of
// the calls, with unknown names counted apart and routes never answered left
// out.
TEST(MetricsTest, CountsCallsByKnownNamesAndRoutesInOrder) {
  Metrics metrics({&marca, &filial});

  // The outcome comes from fault and codigo, not from the HTTP status: every call below passes
  // 200, faults included.
  const auto soap = [](const char* port_type, const char* operation, bool fault, int codigo) {
    RouteInfo info{"soap", port_type, operation, fault, codigo};
    return info;
  };
  using std::chrono::milliseconds;
  metrics.Record(soap("QK_Marca", "Pesquisar", false, 0), 200, milliseconds(2));
  metrics.Record(soap("QK_Marca", "Pesquisar", false, 0), 200, milliseconds(30));
  // A nonzero codigo without a fault counts as error.
  metrics.Record(soap("QK_Marca", "Pesquisar", false, 5), 200, milliseconds(1));
  metrics.Record(soap("QK_Filial", "Listar", true, 0), 200, milliseconds(1));
  // Apagar is not an operation of QK_Filial, so this fault is counted under QK_Filial with
  // operation "".
  metrics.Record(soap("QK_Filial", "Apagar", true, 0), 200, milliseconds(1));
  // An unknown port type goes under "" for both names, whatever its operation.
  metrics.Record(soap("QK_Outro", "Pesquisar", true, 0), 200, milliseconds(1));
  // A wsdl answer is timed under its own route but adds no SOAP counter; otherwise a QK_Marca line
  // with operation "" would sit between the Filial and Marca lines of the block below.
  metrics.Record(RouteInfo{"wsdl", "QK_Marca", "", false}, 200, milliseconds(0));
  metrics.Record(RouteInfo{"", "", "", false}, 413, milliseconds(0));

  const std::string text = metrics.Write(nullptr);
  // Zero counters are left out, and the rest are sorted by port type, operation and outcome, so ""
  // comes first and error comes before ok. The HELP line after the last one shows that the SOAP
  // block ends there.
  const std::string soap_lines =
      "qk_soap_requests_total{port_type=\"\",operation=\"\",outcome=\"fault\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Filial\",operation=\"\",outcome=\"fault\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Filial\",operation=\"Listar\",outcome=\"fault\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Marca\",operation=\"Pesquisar\",outcome=\"error\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Marca\",operation=\"Pesquisar\",outcome=\"ok\"} 2\n"
      "# HELP qk_request_duration_seconds ";
  EXPECT_NE(text.find(soap_lines), std::string::npos) << text;
  // Buckets are cumulative and their bounds inclusive: the four 1 ms calls sit exactly on 0.001,
  // and the 2 ms call joins them at 0.01. The 30 ms call is first counted at 0.05, which is not
  // checked here. The sum 0.002 + 0.030 + 4 × 0.001 is written with enough digits to show its
  // floating-point rounding.
  for (const char* line :
       {"qk_request_duration_seconds_bucket{route=\"soap\",le=\"0.001\"} 4\n",
        "qk_request_duration_seconds_bucket{route=\"soap\",le=\"0.01\"} 5\n",
        "qk_request_duration_seconds_bucket{route=\"soap\",le=\"+Inf\"} 6\n",
        "qk_request_duration_seconds_sum{route=\"soap\"} 0.036000000000000004\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  // Routes by name: "soap" before "wsdl"; none for the unrouted request.
  const size_t soap_at = text.find("qk_request_duration_seconds_count{route=\"soap\"} 6\n");
  const size_t wsdl_at = text.find("qk_request_duration_seconds_count{route=\"wsdl\"} 1\n");
  ASSERT_NE(soap_at, std::string::npos) << text;
  ASSERT_NE(wsdl_at, std::string::npos) << text;
  EXPECT_LT(soap_at, wsdl_at);
  // Routes that were never answered (info, health) and the request with no route write no
  // histogram.
  for (const char* absent : {"route=\"info\"", "route=\"health\"", "route=\"\""})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// A call the dispatcher matched to an operation of the table is counted
// under that operation, as its names would count it.
TEST(MetricsTest, CountsADispatchedOperationUnderItsNames) {
  Metrics metrics({&marca, &filial});
  // The call carries a pointer into the port type's own operation table, and the names match that
  // entry, so the counts must equal those the names alone would give.
  const auto dispatched = [](const PortType& pt, size_t op, bool fault, int codigo) {
    RouteInfo info{"soap", pt.name, pt.operations[op].name, fault, codigo};
    info.dispatched = &pt.operations[op];
    return info;
  };
  metrics.Record(dispatched(filial, 1, false, 0), 200, std::chrono::milliseconds(1));
  // Operation 0 of QK_Filial is Pesquisar; codigo 3 makes it an error.
  metrics.Record(dispatched(filial, 0, false, 3), 200, std::chrono::milliseconds(1));
  metrics.Record(dispatched(marca, 0, true, 0), 200, std::chrono::milliseconds(1));
  const std::string text = metrics.Write(nullptr);
  EXPECT_NE(text.find("qk_soap_requests_total{port_type=\"QK_Filial\",operation=\"Listar\","
                      "outcome=\"ok\"} 1\n"
                      "qk_soap_requests_total{port_type=\"QK_Filial\",operation=\"Pesquisar\","
                      "outcome=\"error\"} 1\n"
                      "qk_soap_requests_total{port_type=\"QK_Marca\",operation=\"Pesquisar\","
                      "outcome=\"fault\"} 1\n"),
            std::string::npos)
      << text;
}

// Refusals are counted by status code and, apart, by reason: every code and
// reason written (zeros too), any other status under "other".
TEST(MetricsTest, CountsRefusalsByStatusAndByReason) {
  Metrics metrics({});
  using R = RefusalReason;
  // RefusalStatus gives each reason its code; no_credential and wrong_credential both land on 401,
  // which is why 401 reaches 3.
  for (const R reason : {R::kNoCredential, R::kWrongCredential, R::kWrongCredential, R::kTooLarge,
                         R::kNoCallers})
    metrics.Refused(RefusalStatus(reason), reason);
  // A status outside kRefusals is counted under "other" while its reason is still counted, so the
  // two series need not agree: settings_unusable is 1 though 500 stays 0.
  metrics.Refused(418, R::kSettingsUnusable);
  const std::string text = metrics.Write(nullptr);
  // Every status is written in the order of kRefusals, zeros included, as one unbroken block.
  EXPECT_NE(text.find("# TYPE qk_requests_refused_total counter\n"
                      "qk_requests_refused_total{status=\"401\"} 3\n"
                      "qk_requests_refused_total{status=\"403\"} 0\n"
                      "qk_requests_refused_total{status=\"413\"} 1\n"
                      "qk_requests_refused_total{status=\"429\"} 0\n"
                      "qk_requests_refused_total{status=\"500\"} 0\n"
                      "qk_requests_refused_total{status=\"503\"} 1\n"
                      "qk_requests_refused_total{status=\"other\"} 1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("# TYPE qk_requests_refused_by_reason_total counter\n"
                      "qk_requests_refused_by_reason_total{reason=\"no_credential\"} 1\n"
                      "qk_requests_refused_by_reason_total{reason=\"wrong_credential\"} 2\n"
                      "qk_requests_refused_by_reason_total{reason=\"held_back\"} 0\n"
                      "qk_requests_refused_by_reason_total{reason=\"address_not_allowed\"} 0\n"
                      "qk_requests_refused_by_reason_total{reason=\"too_large\"} 1\n"
                      "qk_requests_refused_by_reason_total{reason=\"settings_unusable\"} 1\n"
                      "qk_requests_refused_by_reason_total{reason=\"no_callers\"} 1\n"),
            std::string::npos)
      << text;
}

// Each metric family is declared once, with help and type before its
// samples, and every sample line is "name{labels} value" of a declared family
// (what a scraper parses): the process's and the build's included.
TEST(MetricsTest, EveryFamilyIsDeclaredOnceBeforeItsSamples) {
  Metrics metrics({&marca});
  metrics.Record(RouteInfo{"soap", "QK_Marca", "Pesquisar", false, 0}, 200,
                 std::chrono::milliseconds(3));
  metrics.Refused(401, RefusalReason::kWrongCredential);
  const std::string text = metrics.Write(nullptr);
  std::map<std::string, std::string> types;  // family -> type
  std::string help;                          // the family of the last HELP
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    SCOPED_TRACE(line);
    std::istringstream words(line);
    std::string first, name, type;
    words >> first;
    if (first == "#") {
      // The family is the third word of both HELP and TYPE; the line is split on whitespace, so no
      // label value here may hold a space.
      words >> type >> name;  // "# HELP name …" / "# TYPE name type"
      if (type == "HELP") {
        // A HELP for a family that already has a TYPE means the family is declared twice.
        EXPECT_EQ(types.count(name), 0u) << "declared twice";
        help = name;
      } else {
        ASSERT_EQ(type, "TYPE");
        // TYPE must name the family of the latest HELP, so HELP always comes first.
        EXPECT_EQ(name, help);
        words >> types[name];
      }
      continue;
    }
    // The series name is the first word, up to the start of its labels.
    const std::string sample = first.substr(0, first.find('{'));
    std::string family = sample;
    // Histogram samples end in _bucket, _sum or _count. A suffix is stripped only while the name
    // reached so far is not itself declared, so a declared name that ends that way is kept whole.
    for (const char* suffix : {"_bucket", "_sum", "_count"})
      if (!types.count(family) && family.size() > std::strlen(suffix) &&
          family.compare(family.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
        family.resize(family.size() - std::strlen(suffix));
    EXPECT_EQ(types.count(family), 1u) << "sample of an undeclared family";
    double value = -1;
    words >> value;
    // A sample must end with its value: a timestamp or any further word stops the stream short of
    // eof, and a non-number sets fail.
    EXPECT_TRUE(words.eof() && !words.fail()) << "not one number";
  }
  for (const char* family : {"process_cpu_seconds_total", "process_start_time_seconds",
                             "process_resident_memory_bytes", "qk_db_sessions_in_use",
                             "qk_build_info"})
    EXPECT_EQ(types.count(family), 1u) << family;
  // QK_VERSION is joined to the literals around it, and the leading newline makes the match start
  // at a line.
  EXPECT_NE(text.find("\nqk_build_info{version=\"" QK_VERSION "\"} 1\n"), std::string::npos);
}

}  // namespace
}  // namespace qk::host
