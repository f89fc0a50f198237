#include "admin/metrics.h"

#include <gtest/gtest.h>

#include <string>

namespace qk::host {
namespace {

// Two port types sharing an operation's name, as the service's table has.
Operation Named(const char* name) {
  Operation operation;
  operation.name = name;
  return operation;
}
const PortType marca{"QK_Marca", "uQKMarcaIntf", {Named("Pesquisar")}};
const PortType filial{"QK_Filial", "uQKFilialIntf", {Named("Pesquisar"), Named("Listar")}};

// The counters of calls, in the order of their names whatever the order of
// the calls, with unknown names counted apart and routes never answered left
// out.
TEST(MetricsTest, CountsCallsByKnownNamesAndRoutesInOrder) {
  Metrics metrics({&marca, &filial});

  const auto soap = [](const char* port_type, const char* operation, bool fault, int codigo) {
    RouteInfo info{"soap", port_type, operation, fault, codigo};
    return info;
  };
  using std::chrono::milliseconds;
  metrics.Record(soap("QK_Marca", "Pesquisar", false, 0), 200, milliseconds(2));
  metrics.Record(soap("QK_Marca", "Pesquisar", false, 0), 200, milliseconds(30));
  metrics.Record(soap("QK_Marca", "Pesquisar", false, 5), 200, milliseconds(1));
  metrics.Record(soap("QK_Filial", "Listar", true, 0), 200, milliseconds(1));
  metrics.Record(soap("QK_Filial", "Apagar", true, 0), 200, milliseconds(1));
  metrics.Record(soap("QK_Outro", "Pesquisar", true, 0), 200, milliseconds(1));
  metrics.Record(RouteInfo{"wsdl", "QK_Marca", "", false}, 200, milliseconds(0));
  metrics.Record(RouteInfo{"", "", "", false}, 413, milliseconds(0));

  const std::string text = metrics.Write(nullptr);
  const std::string soap_lines =
      "qk_soap_requests_total{port_type=\"\",operation=\"\",outcome=\"fault\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Filial\",operation=\"\",outcome=\"fault\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Filial\",operation=\"Listar\",outcome=\"fault\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Marca\",operation=\"Pesquisar\",outcome=\"error\"} 1\n"
      "qk_soap_requests_total{port_type=\"QK_Marca\",operation=\"Pesquisar\",outcome=\"ok\"} 2\n"
      "# HELP qk_request_duration_seconds ";
  EXPECT_NE(text.find(soap_lines), std::string::npos) << text;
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
  for (const char* absent : {"route=\"info\"", "route=\"health\"", "route=\"\""})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// A call the dispatcher matched to an operation of the table is counted
// under that operation, as its names would count it.
TEST(MetricsTest, CountsADispatchedOperationUnderItsNames) {
  Metrics metrics({&marca, &filial});
  const auto dispatched = [](const PortType& pt, size_t op, bool fault, int codigo) {
    RouteInfo info{"soap", pt.name, pt.operations[op].name, fault, codigo};
    info.dispatched = &pt.operations[op];
    return info;
  };
  metrics.Record(dispatched(filial, 1, false, 0), 200, std::chrono::milliseconds(1));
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

// Refusals are counted by status code, every code written (zeros too), any
// other status under "other".
TEST(MetricsTest, CountsRefusalsByStatus) {
  Metrics metrics({});
  for (const int status : {401, 401, 413, 503, 418}) metrics.Refused(status);
  const std::string text = metrics.Write(nullptr);
  EXPECT_NE(text.find("# TYPE qk_requests_refused_total counter\n"
                      "qk_requests_refused_total{status=\"401\"} 2\n"
                      "qk_requests_refused_total{status=\"403\"} 0\n"
                      "qk_requests_refused_total{status=\"413\"} 1\n"
                      "qk_requests_refused_total{status=\"429\"} 0\n"
                      "qk_requests_refused_total{status=\"500\"} 0\n"
                      "qk_requests_refused_total{status=\"503\"} 1\n"
                      "qk_requests_refused_total{status=\"other\"} 1\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace qk::host
