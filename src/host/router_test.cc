/*
 * Drives Router::Handle with the test port types and a runner that calls operations directly. A
 * table of SOAP posts checks how the port type and operation are chosen from the path, SOAPAction
 * and body, and the fault text of each failure. Other tables check the route each method and path
 * take, the info page, and the WSDL style chosen by the query. RouteInfo is checked alongside the
 * answers.
 */
#include "host/router.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>

#include "contract/testing/test_port_types.h"

namespace qk::host {
namespace {

// "ecommerce_qk" is the name the info page's title and heading must show.
Router TestRouter() {
  return Router(testing::TestPortTypes(), "ecommerce_qk", &testing::RunDirectly);
}

// Wraps one call element in the body of a SOAP 1.1 envelope.
std::string Envelope(const std::string& call) {
  return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<s:Body>" + call + "</s:Body></s:Envelope>";
}

// Also the body sent with every case of RoutesOtherThanSoap, where only the method and path
// matter.
const std::string kPesquisar = Envelope(
    "<ns1:Pesquisar xmlns:ns1=\"urn:x\"><codigo>7</codigo><Extra>1</Extra><Tipo>Fisica</Tipo>"
    "</ns1:Pesquisar>");

// Fixed script URL and script name: the expected WSDL locations and list links are built from
// these two values.
HttpRequest Post(const std::string& path, std::optional<std::string> action,
                 const std::string& body) {
  HttpRequest r;
  r.method = "POST";
  r.path = path;
  r.soap_action = std::move(action);
  r.body = body;
  r.script_url = "http://example.test/cgi-bin/ecommerce_qk";
  r.script_name = "/cgi-bin/ecommerce_qk";
  return r;
}

// Distinct texts for unparsable XML and for XML with no Fault, so a wrong answer shows in the
// failure instead of an empty string.
std::string FaultString(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return "<not xml>";
  const pugi::xpath_node n = doc.select_node("//*[local-name()='Fault']/faultstring");
  return n ? n.node().child_value() : "<no fault>";
}

// What one call answered: the fault text, or the name of the echo item.
std::string Outcome(const HttpResponse& r) {
  // Faults and results alike are expected as 200 with the XML content type.
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.content_type, "text/xml; charset=\"utf-8\"");
  pugi::xml_document doc;
  doc.load_string(r.body.c_str());
  const pugi::xpath_node item = doc.select_node("//return/Dados/item");
  // Gives "echo " followed by nome, codigo and tipo joined by blanks, for example "echo QK_Teste:
  // 7 Fisica".
  if (item)
    return "echo " + std::string(item.node().child_value("nome")) + " " +
           item.node().child_value("codigo") + " " + item.node().child_value("tipo");
  return FaultString(r.body);
}

// One SOAP post: a label for the trace, the path, the SOAPAction header (nullopt when absent), the
// body and the expected Outcome.
struct DispatchCase {
  const char* what;
  const char* path;
  std::optional<std::string> action;
  std::string body;
  std::string expected;
};

TEST(RouterTest, SoapDispatchTable) {
  const Router router = TestRouter();
  // Path matching ignores case, but this SOAPAction, which differs from the registered one only in
  // case, must be refused.
  const std::string wrong_case_action = "urn:uqktesteintf-QK_Teste#Pesquisar";
  // Expected fault texts are compared whole, including their spacing and the SOAPAction or URL
  // quoted as received.
  const DispatchCase cases[] = {
      {"by path, no SOAPAction", "/soap/QK_Teste", std::nullopt, kPesquisar,
       "echo QK_Teste: 7 Fisica"},
      {"by path, empty SOAPAction", "/soap/QK_Teste", "", kPesquisar, "echo QK_Teste: 7 Fisica"},
      {"by path, empty quoted SOAPAction", "/soap/qk_outro", "\"\"", kPesquisar,
       "echo QK_Outro: 7 Fisica"},
      {"by path, case-insensitive", "/SOAP/qk_teste", std::nullopt, kPesquisar,
       "echo QK_Teste: 7 Fisica"},
      {"SOAPAction wins over the path", "/soap/QK_Outro",
       "\"urn:uQKTesteIntf-QK_Teste#Pesquisar\"", kPesquisar, "echo QK_Teste: 7 Fisica"},
      {"unquoted SOAPAction, operation from the body", "/soap",
       "urn:uQKOutroIntf-QK_Outro#Other", kPesquisar, "echo QK_Outro: 7 Fisica"},
      {"SOAPAction without #", "/soap/x", "urn:uQKTesteIntf-QK_Teste", kPesquisar,
       "echo QK_Teste: 7 Fisica"},
      {"SOAPAction differing in case", "/soap/QK_Teste", wrong_case_action, kPesquisar,
       "No interface  registered for soap action '" + wrong_case_action + "'"},
      {"unknown quoted SOAPAction quoted as received", "/soap/QK_Teste", "\"urn:nada#Pesquisar\"",
       kPesquisar, "No interface  registered for soap action '\"urn:nada#Pesquisar\"'"},
      {"SOAPAction of a port type without operations", "/soap/QK_Teste",
       "\"urn:uQKVazioIntf-QK_Vazio#X\"", kPesquisar,
       "Unknown SOAPAction \"urn:uQKVazioIntf-QK_Vazio#X\""},
      {"unknown port type in the path", "/soap/QK_Nada", std::nullopt, kPesquisar,
       "No interface  registered for URL '/soap/QK_Nada'"},
      {"trailing slash leaves no port type", "/soap/QK_Teste/", "\"\"", kPesquisar,
       "No interface  registered for URL '/soap/QK_Teste/'"},
      {"path of a port type without operations", "/soap/QK_Vazio", std::nullopt, kPesquisar,
       "No service available for URL /soap/QK_Vazio"},
      {"body is not XML", "/soap/QK_Teste", std::nullopt, "Pesquisar(7)", "Invalid SOAP request"},
      {"XML that is no envelope", "/soap/QK_Teste", std::nullopt, "<Pesquisar/>",
       "Invalid SOAP request"},
      {"envelope with an empty body", "/soap/QK_Teste", std::nullopt, Envelope(""),
       "Invalid SOAP request"},
      {"operation the port type lacks", "/soap/QK_Outro", std::nullopt,
       Envelope("<Planejado/>"), "No method named 'Planejado' is supported by interface 'QK_Outro'"},
      {"operation names are case-sensitive", "/soap/QK_Teste", std::nullopt,
       Envelope("<pesquisar/>"), "No method named 'pesquisar' is supported by interface 'QK_Teste'"},
      {"planned operation", "/soap/QK_Teste", "\"urn:uQKTesteIntf-QK_Teste#Planejado\"",
       Envelope("<Planejado><Codigo>1</Codigo></Planejado>"),
       "Operation not implemented: QK_Teste.Planejado"},
      {"text that does not convert", "/soap/QK_Teste", std::nullopt,
       Envelope("<Pesquisar><Codigo>7,5</Codigo></Pesquisar>"),
       "'7,5' is not a valid integer value for parameter Codigo"},
      {"exception escaping the operation", "/soap/QK_Outro", std::nullopt,
       Envelope("<Falhar/>"), "falha inesperada"},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    RouteInfo info;
    // Handle fills info, so the route and the fault flag can be checked for every case.
    const HttpResponse r = router.Handle(Post(c.path, c.action, c.body), &info);
    EXPECT_EQ(Outcome(r), c.expected);
    // Every case, faults included, is logged under the soap route.
    EXPECT_STREQ(info.route, "soap");
    // A fault is expected exactly when the outcome is not an echo.
    EXPECT_EQ(info.fault, c.expected.rfind("echo ", 0) != 0);
  }
}

// Covers an operation answering only a code and a message. The body holds them as the return, and
// RouteInfo names the port type and operation with no fault.
TEST(RouterTest, BareStatusResultAndLogInfo) {
  RouteInfo info;
  const HttpResponse r = TestRouter().Handle(
      Post("/soap/QK_Teste", "\"urn:uQKTesteIntf-QK_Teste#Gravar\"",
           Envelope("<Gravar><Valor>1.5</Valor><Ativo>1</Ativo></Gravar>")),
      &info);
  EXPECT_NE(r.body.find("<return><Codigo>0</Codigo><Mensagem>OK</Mensagem></return>"),
            std::string::npos)
      << r.body;
  EXPECT_EQ(info.port_type, "QK_Teste");
  EXPECT_EQ(info.operation, "Gravar");
  EXPECT_FALSE(info.fault);
}

// One request by method and path, with the route it must be logged under and a text its body must
// hold.
struct RouteCase {
  const char* method;
  const char* path;
  const char* route;
  int status;
  const char* content_type;
  const char* marker;  // text the body must hold
};

TEST(RouterTest, RoutesOtherThanSoap) {
  const Router router = TestRouter();
  constexpr const char* kHtml = "text/html; charset=\"utf-8\"";
  constexpr const char* kXml = "text/xml; charset=\"utf-8\"";
  // GET or PUT to a soap path and a POST to an unknown path all get the info page. Paths under
  // "/wsdl" route there even for POST, and an unknown port type there gets 404.
  const RouteCase cases[] = {
      {"GET", "/", "info", 200, kHtml, "<h1>ecommerce_qk - Service Info Page</h1>"},
      {"GET", "", "info", 200, kHtml, "<title>ecommerce_qk</title>"},
      {"GET", "/soap/QK_Teste", "info", 200, kHtml, "Service Info Page"},
      {"PUT", "/soap/QK_Teste", "info", 200, kHtml, "Service Info Page"},
      {"POST", "/qualquer", "info", 200, kHtml, "Service Info Page"},
      {"GET", "/wsdl", "wsdl", 200, kHtml, "href=\"/cgi-bin/ecommerce_qk/wsdl/QK_Outro\""},
      {"GET", "/wsdl/", "wsdl", 200, kHtml, "urn:uQKTesteIntf-QK_Teste"},
      {"GET", "/wsdl/qk_teste", "wsdl", 200, kXml, "name=\"QK_Testeservice\""},
      {"POST", "/wsdl/QK_Outro", "wsdl", 200, kXml,
       "location=\"http://example.test/cgi-bin/ecommerce_qk/soap/QK_Outro\""},
      {"GET", "/wsdl/QK_Nada", "wsdl", 404, kHtml, "QK_Nada"},
      {"GET", "/inspection.wsil", "wsil", 200, kXml,
       "location=\"http://example.test/cgi-bin/ecommerce_qk/wsdl/QK_Teste\""},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    // Post supplies the script URL and name; only the method is changed.
    HttpRequest req = Post(c.path, std::nullopt, kPesquisar);
    req.method = c.method;
    RouteInfo info;
    const HttpResponse r = router.Handle(req, &info);
    EXPECT_STREQ(info.route, c.route);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.content_type, c.content_type);
    EXPECT_NE(r.body.find(c.marker), std::string::npos) << r.body;
  }
}

// The info page must link each port type's WSDL and show each operation's parameters and result
// with their types. A port type without operations must be named too.
TEST(RouterTest, InfoPageListsOperationsWithParametersAndLinks) {
  HttpRequest req;
  req.method = "GET";
  req.path = "/";
  req.script_name = "/cgi-bin/ecommerce_qk";
  // Handle is called without a RouteInfo, so the router uses its own.
  const std::string page = TestRouter().Handle(req).body;
  for (const char* text :
       {"<a href=\"/cgi-bin/ecommerce_qk/wsdl/QK_Teste\">",
        "Pesquisar(Codigo: int, Nome: string, Tipo: ETesteTipo): TResultadoTeste",
        "Gravar(Valor: double, Ativo: boolean): TRequisicao", "<b>QK_Vazio</b>"})
    EXPECT_NE(page.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace qk::host

namespace qk::host {
namespace {

TEST(RouterTest, WsdlStyleChosenByTheQuery) {
  const Router router = TestRouter();
  // An absent style and "rpc" give the RPC binding, and "document" is still found after another
  // argument. An unknown style gets 404 with its name HTML-escaped.
  const struct {
    const char* query;
    int status;
    const char* marker;
  } cases[] = {
      {"", 200, "<soap:binding style=\"rpc\""},
      {"style=rpc", 200, "<soap:binding style=\"rpc\""},
      {"style=document", 200, "<soap:binding style=\"document\""},
      {"x=1&style=document", 200, "<soap:binding style=\"document\""},
      {"style=documento", 404, "No WSDL style named &#39;documento&#39;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    HttpRequest req;
    req.method = "GET";
    req.path = "/wsdl/QK_Teste";
    // The query is given without its leading '?'.
    req.query = c.query;
    const HttpResponse r = router.Handle(req);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.body.find(c.marker), std::string::npos) << r.body;
  }
  HttpRequest page;
  page.method = "GET";
  page.path = "/wsdl";
  page.script_name = "/cgi-bin/ecommerce_qk";
  // Both the info page at "/" and the WSDL list at "/wsdl" link each port type's document-style
  // description.
  for (const char* path : {"/", "/wsdl"}) {
    page.path = path;
    EXPECT_NE(router.Handle(page).body.find(
                  "<a href=\"/cgi-bin/ecommerce_qk/wsdl/QK_Teste?style=document\">"),
              std::string::npos)
        << path;
  }
}

}  // namespace
}  // namespace qk::host
