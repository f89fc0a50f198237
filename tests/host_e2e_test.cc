// The service host end to end: `serve` on a loopback port and CGI mode, read
// by a raw HTTP client and by the real SOAP clients (PHP SoapClient, zeep).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contract/operation.h"
#include "service/port_types.h"
#include "support/erp_fixture.h"
#include "support/backend.h"
#include "support/http_client.h"
#include "support/service.h"
#include "support/wine.h"

namespace qk {
namespace {

using testing::CgiAnswer;
using testing::CgiCall;
using testing::HttpAnswer;
using testing::HttpClient;
using testing::ServeProcess;

// The order of this vector is what ElevenPortTypesAreRegistered checks, and it is the order in
// which the client scripts receive the port type names.
const std::vector<const PortType*>& PortTypes() { return registered_port_types(); }

// Gives the XML Schema names of the scalar kinds. Any other kind gives "?", so an unhandled kind
// shows up as a mismatching signature line rather than as a crash.
std::string TypeName(Kind kind) {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Double: return "double";
    case Kind::String: return "string";
    case Kind::Boolean: return "boolean";
    case Kind::DateTime: return "dateTime";
    default: return "?";
  }
}
// A parameter is named by its enumeration when it has one; object and array parameters fall
// through to "?".
std::string TypeName(const Param& p) {
  return p.kind == Kind::Enum ? p.enumeration()->name : TypeName(p.kind);
}
// Properties may also be objects or arrays. An array takes its class's array_name, not the element
// class's name, because the WSDL declares the array as a type of its own.
std::string TypeName(const Property& p) {
  switch (p.kind) {
    case Kind::Object: return p.cls()->name;
    case Kind::Array: return p.cls()->array_name;
    case Kind::Enum: return p.enumeration()->name;
    default: return TypeName(p.kind);
  }
}

// Every operation as the client scripts print it, from the tables.
std::set<std::string> ExpectedPhpSignatures() {
  std::set<std::string> out;
  for (const PortType* pt : PortTypes())
    for (const Operation& op : pt->operations) {
      // The "(i ? \", \" : \"\")" steps below put a separator before every item but the first.
      std::string line = std::string(pt->name) + "\tlist(";
      const auto& props = op.result()->properties;
      for (size_t i = 0; i < props.size(); ++i)
        line += (i ? ", " : "") + TypeName(props[i]) + " $" + props[i].name;
      line += std::string(") ") + op.name + "(";
      for (size_t i = 0; i < op.params.size(); ++i)
        line += (i ? ", " : "") + TypeName(op.params[i]) + " $" + op.params[i].name;
      out.insert(line + ")");
    }
  return out;
}

// Same table walk in zeep's form: "P\tOp(x: int) -> a: int, b: string" for the example above.
// Parameters come first here and results after the arrow.
std::set<std::string> ExpectedZeepSignatures() {
  std::set<std::string> out;
  for (const PortType* pt : PortTypes())
    for (const Operation& op : pt->operations) {
      std::string line = std::string(pt->name) + "\t" + op.name + "(";
      for (size_t i = 0; i < op.params.size(); ++i)
        line += (i ? ", " : "") + std::string(op.params[i].name) + ": " + TypeName(op.params[i]);
      line += ") -> ";
      const auto& props = op.result()->properties;
      for (size_t i = 0; i < props.size(); ++i)
        line += (i ? ", " : "") + std::string(props[i].name) + ": " + TypeName(props[i]);
      out.insert(line);
    }
  return out;
}

// Splits a script's output into distinct non-empty lines. A trailing newline adds no empty entry,
// but a carriage return would stay in its line and fail the comparison.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.insert(line);
  return out;
}

std::vector<std::string> PortTypeNames() {
  std::vector<std::string> names;
  for (const PortType* pt : PortTypes()) names.push_back(pt->name);
  return names;
}

using testing::kMarcaAction;
// The Pesquisar request for QK_Marca with Codigo_Marca 1. It goes with kMarcaAction and is shared
// by the fault, CGI and demo ERP tests.
std::string MarcaCall() {
  return testing::SoapEnvelope("Pesquisar", "urn:uQKMarcaIntf-QK_Marca",
                               "<Codigo_Marca>1</Codigo_Marca>");
}

// The exact names in their exact order. A port type added, dropped or registered in another place
// breaks this test first.
TEST(ContractTablesTest, ElevenPortTypesAreRegistered) {
  EXPECT_EQ(PortTypeNames(),
            (std::vector<std::string>{"QK_Produto", "QK_Departamento", "QK_Categoria",
                                      "QK_SubCategoria", "QK_Secao", "QK_Cliente", "QK_Marca",
                                      "QK_Estoque", "QK_Preco", "QK_Filial", "QK_Pedido"}));
}

// All tests of the suite share one serve process, started once and deleted once. A test must not
// stop it, or the tests after it lose their server.
class ServeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // When this skips, server_ stays nullptr. That is why SetUp repeats the check before any test
    // dereferences it.
    QK_SKIP_WITHOUT_SERVE();
    server_ = new ServeProcess();
  }
  static void TearDownTestSuite() {
    // Deleting nullptr is a no-op, so a skipped set-up tears down without a check.
    delete server_;
    server_ = nullptr;
  }
  // (A skip of the suite's set-up still runs its tests.)
  void SetUp() override { QK_SKIP_WITHOUT_SERVE(); }
  static ServeProcess* server_;
};
ServeProcess* ServeTest::server_ = nullptr;

TEST_F(ServeTest, InfoPageOnRootAndOnGetOfTheSoapPath) {
  HttpClient http(server_->port());
  // The same info page comes for the root, for a GET on a SOAP path, and for a path the server
  // does not know.
  for (const char* path : {"/", "/soap/QK_Marca", "/qualquer/coisa"}) {
    SCOPED_TRACE(path);
    const HttpAnswer page = http.Get(path);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=\"utf-8\"");
    EXPECT_NE(page.body.find("<title>ecommerce_qk</title>"), std::string::npos);
    EXPECT_NE(page.body.find("ecommerce_qk - Service Info Page"), std::string::npos);
    for (const std::string& name : PortTypeNames())
      EXPECT_NE(page.body.find("href=\"/wsdl/" + name + "\""), std::string::npos) << name;
  }
  // Three requests over one connection: the server keeps the connection alive between answers.
  EXPECT_EQ(http.connections_opened(), 1);
}

TEST_F(ServeTest, WsdlListAndInspectionDocument) {
  HttpClient http(server_->port());
  const HttpAnswer list = http.Get("/wsdl");
  EXPECT_EQ(list.status, 200);
  EXPECT_EQ(list.header("content-type"), "text/html; charset=\"utf-8\"");
  const HttpAnswer wsil = http.Get("/inspection.wsil");
  EXPECT_EQ(wsil.status, 200);
  for (const PortType* pt : PortTypes()) {
    EXPECT_NE(list.body.find("href=\"/wsdl/" + std::string(pt->name) + "\""), std::string::npos);
    EXPECT_NE(list.body.find(pt->namespace_uri()), std::string::npos);
    // The list page carries relative links, while the WSIL document carries absolute ones built
    // from the address the server was reached at.
    EXPECT_NE(wsil.body.find(server_->url() + "/wsdl/" + pt->name), std::string::npos);
  }
  const HttpAnswer wsdl = http.Get("/wsdl/QK_Marca");
  EXPECT_EQ(wsdl.header("content-type"), "text/xml; charset=\"utf-8\"");
  EXPECT_NE(wsdl.body.find("location=\"" + server_->url() + "/soap/QK_Marca\""),
            std::string::npos);
  // An unknown port type is a 404, not an empty description.
  EXPECT_EQ(http.Get("/wsdl/QK_Nada").status, 404);
  // The style comes from the query, whatever other arguments come with it.
  const HttpAnswer document = http.Get("/wsdl/QK_Marca?style=document");
  EXPECT_NE(document.body.find("style=\"document\""), std::string::npos);
  // Only the style argument is read. Other arguments, and one with no value, leave the answer byte
  // for byte the same.
  EXPECT_EQ(http.Get("/wsdl/QK_Marca?from=test&style=document&x").body, document.body);
  // A style value that is not recognised is a 404 rather than a description in some default style.
  EXPECT_EQ(http.Get("/wsdl/QK_Marca?style=documento").status, 404);
}

// Passes the server URL and every port type name to the PHP script. Its output must equal the
// signatures built from the tables, so the contract tables and the served WSDL have to change
// together.
TEST_F(ServeTest, EveryWsdlLoadsInPhpSoapClient) {
  std::vector<std::string> args{server_->url()};
  for (const std::string& n : PortTypeNames()) args.push_back(n);
  const testing::ProcessResult php = testing::RunPhp("wsdl_operations.php", args);
  // ASSERT stops the test before comparing the output of a script that failed; its stdout and
  // stderr go into the message.
  ASSERT_EQ(php.exit_code, 0) << php.out << php.err;
  EXPECT_EQ(Lines(php.out), ExpectedPhpSignatures());
}

TEST_F(ServeTest, EveryWsdlLoadsInZeep) {
  std::vector<std::string> args{server_->url()};
  for (const std::string& n : PortTypeNames()) args.push_back(n);
  const testing::ProcessResult zeep = testing::RunPython("wsdl_operations_zeep.py", args);
  ASSERT_EQ(zeep.exit_code, 0) << zeep.out << zeep.err;
  EXPECT_EQ(Lines(zeep.out), ExpectedZeepSignatures());
}

// The fault texts are compared whole, including the double space after "interface". The first two
// actions differ from the valid one only in the port name and in letter case, so actions are
// matched case-sensitively. The lower-case path with no action and a body that is not XML reaches
// the "Invalid SOAP request" check.
TEST_F(ServeTest, FaultsArriveWithStatus200AndTheirExactText) {
  HttpClient http(server_->port());
  struct Case {
    std::string path;
    const char* action;
    std::string body;
    std::string fault;
  } cases[] = {
      {"/soap/QK_Marca", "\"urn:uQKMarcaIntf-QK_Nada#Pesquisar\"", MarcaCall(),
       "No interface  registered for soap action '\"urn:uQKMarcaIntf-QK_Nada#Pesquisar\"'"},
      {"/soap/QK_Marca", "\"urn:uqkmarcaintf-QK_Marca#Pesquisar\"", MarcaCall(),
       "No interface  registered for soap action '\"urn:uqkmarcaintf-QK_Marca#Pesquisar\"'"},
      {"/soap/QK_Nada", "\"\"", MarcaCall(), "No interface  registered for URL '/soap/QK_Nada'"},
      {"/soap/qk_marca", nullptr, "not xml", "Invalid SOAP request"},
      {"/soap/QK_Marca", kMarcaAction,
       testing::SoapEnvelope("Apagar", "urn:uQKMarcaIntf-QK_Marca"),
       "No method named 'Apagar' is supported by interface 'QK_Marca'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const HttpAnswer a = http.PostSoap(c.path, c.action, c.body);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.header("content-type"), "text/xml; charset=\"utf-8\"");
    EXPECT_EQ(testing::FaultString(a.body), c.fault);
    EXPECT_NE(a.body.find("<faultcode>SOAP-ENV:Server</faultcode>"), std::string::npos);
  }
  // The Apagar fault's log line names the interface and the method even though the method does not
  // exist.
  EXPECT_TRUE(server_->WaitForLog(" soap QK_Marca.Apagar 200 fault "));
}

TEST_F(ServeTest, OversizedBodyIsRefusedWith413) {
  HttpClient http(server_->port());
  // 5 << 20 is 5,242,880 spaces ahead of the envelope, a body over the server's size limit.
  const HttpAnswer a = http.PostSoap("/soap/QK_Marca", kMarcaAction,
                                     std::string(5 << 20, ' ') + MarcaCall());
  EXPECT_EQ(a.status, 413);
  // The server goes on serving.
  HttpClient again(server_->port());
  EXPECT_EQ(again.Get("/").status, 200);
}

// The descriptions' addresses come from [SERVICO] ENDERECO_PUBLICO when it
// is set, whatever Host the request names (a caching proxy in front would
// otherwise keep what a forged Host made).
TEST(PublicAddressTest, TheDescriptionsPointWhereTheSettingSaysWhateverTheHost) {
  QK_SKIP_WITHOUT_SERVE();
  testing::ServiceDir dir;
  // Rewrites the settings file with CRLF lines, a fixed [BANCO] section and the given [SERVICO]
  // body. The same serve process answers after each rewrite, so the test relies on the setting
  // being read again for later requests.
  const auto ini = [&dir](const std::string& servico) {
    dir.WriteFile("Arquivo_Dados_Banco.ini",
                  "[BANCO]\r\nSERVIDOR=sqlite:x.db\r\nUSUARIO=u\r\nSENHA=p\r\n[SERVICO]\r\n" +
                      servico);
  };
  ini("ENDERECO_PUBLICO=https://ERP.example.com/loja/\r\n");
  ServeProcess serve(dir.exe());
  const auto get = [&serve](const std::string& path) {
    testing::RunOptions o;
    o.env = testing::InheritedEnvironment();
    // Sends the forged Host header. The -w option appends a newline and the HTTP status code to
    // the output, which the 500 check reads from its end.
    return testing::Run({"/usr/bin/curl", "-sS", "-H", "Host: forged.example", "-w",
                         "\n%{http_code}", serve.url() + path},
                        o)
        .out;
  };
  const std::string wanted = "location=\"https://erp.example.com/loja/soap/QK_Marca\"";
  EXPECT_NE(get("/wsdl/QK_Marca").find(wanted), std::string::npos);
  EXPECT_NE(get("/wsdl/QK_Marca?style=document").find(wanted), std::string::npos);
  const std::string wsil = get("/inspection.wsil");
  EXPECT_NE(wsil.find("https://erp.example.com/loja/wsdl/QK_Marca"), std::string::npos) << wsil;
  EXPECT_EQ(wsil.find("forged.example"), std::string::npos) << wsil;
  // The CGI path gets the forged host through HTTP_HOST, and it too must follow the setting.
  CgiCall cgi{"GET", "/wsdl/QK_Marca", std::nullopt, "", {{"HTTP_HOST", "forged.example"}}};
  EXPECT_NE(testing::RunCgi(dir.exe(), cgi).body.find(wanted), std::string::npos);

  // A value that is no address refuses the descriptions rather than guess.
  ini("ENDERECO_PUBLICO=erp.example.com/loja\r\n");
  // A value with no scheme gives a 500 whose body names ENDERECO_PUBLICO.
  const std::string refused = get("/wsdl/QK_Marca");
  EXPECT_TRUE(refused.ends_with("\n500")) << refused;
  EXPECT_NE(refused.find("ENDERECO_PUBLICO"), std::string::npos) << refused;
  // Without it, the request's Host, as before.
  ini("");
  // With no setting, the location is built from the Host header as sent, with the http scheme.
  EXPECT_NE(get("/wsdl/QK_Marca").find("location=\"http://forged.example/soap/QK_Marca\""),
            std::string::npos);
}

// Each signal gets its own serve process. It must exit with code 0 and log that it stopped.
TEST(ServeLifecycleTest, StopsCleanlyOnSigtermAndSigint) {
  QK_SKIP_WITHOUT_SERVE();
  for (int signal : {SIGTERM, SIGINT}) {
    ServeProcess server;
    HttpClient http(server.port());
    EXPECT_EQ(http.Get("/").status, 200);
    EXPECT_EQ(server.Stop(signal), 0) << server.log();
    EXPECT_NE(server.log().find("stopped"), std::string::npos);
  }
}

// Each test gets a fresh service folder.
class CgiModeTest : public ::testing::Test {
 protected:
  // The executable runs from a folder of its own, as a web server would run it.
  testing::ServiceDir dir_;
};

TEST_F(CgiModeTest, PagesAndWsdlAddresses) {
  // Fields in order: method, path info, an optional SOAP action, body, and extra environment
  // variables.
  CgiCall get{"GET", "/", std::nullopt, "", {}};
  const CgiAnswer info = testing::RunCgi(dir_.exe(), get);
  EXPECT_EQ(info.exit_code, 0);
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.header("content-type"), "text/html; charset=\"utf-8\"");
  EXPECT_NE(info.body.find("<h1>ecommerce_qk - Service Info Page</h1>"), std::string::npos);
  // Links carry the script path the CGI call is run under, ahead of the service's own paths.
  EXPECT_NE(info.body.find("href=\"/cgi-bin/ecommerce_qk/wsdl/QK_Pedido\""), std::string::npos);
  // The declared length must match the body's byte count. stoul throws if the header is absent or
  // not a number.
  EXPECT_EQ(std::stoul(info.header("content-length")), info.body.size());

  get.path_info = "/soap/QK_Marca";  // GET on the SOAP path
  EXPECT_NE(testing::RunCgi(dir_.exe(), get).body.find("Service Info Page"), std::string::npos);

  get.path_info = "/wsdl/QK_Marca";
  // The host with its port is copied into the location after the http scheme and before the script
  // path.
  get.extra = {{"HTTP_HOST", "shop.test:8080"}};
  const CgiAnswer wsdl = testing::RunCgi(dir_.exe(), get);
  EXPECT_EQ(wsdl.header("content-type"), "text/xml; charset=\"utf-8\"");
  EXPECT_NE(wsdl.body.find("location=\"http://shop.test:8080/cgi-bin/ecommerce_qk/soap/QK_Marca\""),
            std::string::npos);
  EXPECT_NE(wsdl.log.find(" wsdl QK_Marca 200 "), std::string::npos) << wsdl.log;
}

TEST_F(CgiModeTest, SoapFaultsWithStatus200) {
  const CgiAnswer unknown = testing::RunCgi(
      dir_.exe(), {"POST", "/soap/QK_Marca", "\"urn:nada#Pesquisar\"", MarcaCall(), {}});
  EXPECT_EQ(unknown.status, 200);
  EXPECT_EQ(unknown.header("content-type"), "text/xml; charset=\"utf-8\"");
  EXPECT_EQ(testing::FaultString(unknown.body),
            "No interface  registered for soap action '\"urn:nada#Pesquisar\"'");
  // The interface was never resolved, so the log line has "-" where the interface and method name
  // would be.
  EXPECT_NE(unknown.log.find(" soap - 200 fault "), std::string::npos) << unknown.log;

  // By the last path segment, in any case; the operation from the body.
  const CgiAnswer by_path =
      testing::RunCgi(dir_.exe(), {"POST", "/soap/qk_marca", "",
                                   testing::SoapEnvelope("Nada", "urn:x"), {}});
  EXPECT_EQ(testing::FaultString(by_path.body),
            "No method named 'Nada' is supported by interface 'QK_Marca'");
}

// The whole road on an embedded demo ERP, with an operation that answers:
// the real clients read the answer through the WSDL (no wrapper element
// around "return").
TEST(DemoErpTest, RealClientsReadAnAnswerThroughTheWsdl) {
  testing::ServiceDir dir;
  testing::CreateDemoErp(dir);
  const std::unique_ptr<testing::HttpService> server = testing::StartHttpService(dir.exe());
  // Arguments to both scripts: the service URL, the port type, the operation, and the value "1"
  // for its parameter.
  const std::vector<std::string> call{server->url(), "QK_Marca", "Pesquisar", "1"};

  const testing::ProcessResult php = testing::RunPhp("call_operation.php", call);
  // rfind(x, 0) can only match at position 0, so this is a starts-with test. PHP prints compact
  // JSON; Python's JSON has spaces after separators.
  EXPECT_EQ(php.out.rfind("{\"StatusRetorno\":{\"Codigo\":0,\"Mensagem\":\"OK\"},"
                          "\"Dados\":{\"item\":[{\"codigo_marca\":1,", 0),
            0u)
      << php.out << php.err;
  const testing::ProcessResult zeep = testing::RunPython("call_operation_zeep.py", call);
  EXPECT_EQ(zeep.out.rfind("{\"StatusRetorno\": {\"Codigo\": 0, \"Mensagem\": \"OK\"}, "
                           "\"Dados\": {\"item\": [{\"codigo_marca\": 1,", 0),
            0u)
      << zeep.out << zeep.err;

  const CgiAnswer cgi = testing::RunCgi(
      dir.exe(), {"POST", "/soap/QK_Marca", kMarcaAction, MarcaCall(), {}});
  // The raw answer has the StatusRetorno element directly under return, with no wrapper element
  // between them.
  EXPECT_NE(cgi.body.find("<return><StatusRetorno><Codigo>0</Codigo><Mensagem>OK</Mensagem>"
                          "</StatusRetorno><Dados><item><codigo_marca>1</codigo_marca>"),
            std::string::npos)
      << cgi.body;
  EXPECT_NE(cgi.log.find(" soap QK_Marca.Pesquisar 200 "), std::string::npos) << cgi.log;
}

// A database restored under a running `serve` (the file replaced by another)
// is the one the next call reads: the pooled session on the old file is
// dropped, not reused.
TEST(DemoErpTest, ServeFollowsAReplacedDatabaseFile) {
  QK_SKIP_WITHOUT_SERVE();
  testing::ServiceDir dir;
  testing::CreateDemoErp(dir);
  const std::string database = dir.path() + "/demo_erp.db";
  ServeProcess server(dir.exe());
  HttpClient http(server.port());
  const auto marca = [&] {
    return http.PostSoap("/soap/QK_Marca", kMarcaAction, MarcaCall()).body;
  };
  ASSERT_NE(marca().find("<Codigo>0</Codigo>"), std::string::npos);

  const std::string restored = dir.path() + "/restored.db";
  // VACUUM INTO writes a full copy to a new file. Editing the copy and renaming it over the
  // original swaps in a different file under the running server, rather than changing the file it
  // has open.
  testing::ExecSql(database, "VACUUM INTO '" + restored + "'");
  testing::ExecSql(restored, "UPDATE QKMARCA SET MARCA = 'MARCA RESTAURADA' WHERE CODMARCA = 1");
  std::filesystem::rename(restored, database);

  // Through Oracle a restore is a server restart: the pooled session's call
  // answers the database error, and the next call logs in afresh.
  // (Sent without PostSoap, so it stays out of the answers both paths share.)
  if (testing::OnOracle()) {
    const std::string lost =
        http.Send("POST", "/soap/QK_Marca",
                  {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", kMarcaAction}},
                  MarcaCall())
            .body;
    EXPECT_NE(lost.find("<Codigo>-99</Codigo>"), std::string::npos) << lost;
    EXPECT_NE(lost.find("ORA-03113"), std::string::npos) << lost;
  }
  // The next call must see the row changed in the new file, so the session on the old file was not
  // reused.
  const std::string after = marca();
  EXPECT_NE(after.find("MARCA RESTAURADA"), std::string::npos) << after;
  EXPECT_NE(after.find("<Codigo>0</Codigo>"), std::string::npos) << after;
}

// Descriptors of process `pid` open on files under `folder`.
std::vector<std::string> OpenFilesUnder(pid_t pid, const std::string& folder) {
  std::vector<std::string> out;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : std::filesystem::directory_iterator(fds)) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(folder, 0) == 0) out.push_back(target);
  }
  return out;
}

// A page too long to be held in memory (it waits for sending in a temporary
// file) arrives whole, and the same, through serve and CGI; serve keeps no
// file open once it is sent, and no file is left in the temporary folder.
TEST(DemoErpTest, ALongPageArrivesWholeThroughServeAndCgi) {
  QK_SKIP_WITHOUT_SERVE();
  testing::ServiceDir dir;
  // 1500 products, enough for the answer to go past 2 MiB.
  testing::CreateDemoErp(dir, 1500);
  const std::string spill = dir.path() + "/tmp";
  std::filesystem::create_directory(spill);
  // TMPDIR points at the spill folder only while the serve process starts, so the child inherits
  // it. It is then put back so that this process and later children are unaffected. The old value
  // is copied first because setenv may invalidate the pointer getenv returned.
  const char* old_tmpdir = getenv("TMPDIR");
  const std::string kept = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", spill.c_str(), 1);
  ServeProcess server(dir.exe());
  if (old_tmpdir) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  const char* action = "\"urn:uQKProdutoIntf-QK_Produto#PesquisarPaginacao\"";
  const std::string call = testing::SoapEnvelope(
      "PesquisarPaginacao", "urn:uQKProdutoIntf-QK_Produto", "<De>1</De><Ate>1500</Ate>");
  HttpClient http(server.port());
  const HttpAnswer served = http.PostSoap("/soap/QK_Produto", action, call);
  ASSERT_EQ(served.status, 200);
  const std::string& body = served.body;
  // 2u << 20 is 2,097,152 bytes.
  EXPECT_GT(body.size(), 2u << 20);
  EXPECT_NE(body.find("<return><StatusRetorno><Codigo>0</Codigo><Mensagem>OK</Mensagem>"),
            std::string::npos);
  size_t items = 0;
  // Counts "<item>" occurrences; starting the next search at at + 1 moves past each match.
  for (size_t at = body.find("<item>"); at != std::string::npos; at = body.find("<item>", at + 1))
    ++items;
  EXPECT_EQ(items, 1500u);
  const std::string end = "</item></Dados></return></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  // The body ends exactly with the closing tags, so nothing was cut or appended after the last
  // item.
  EXPECT_EQ(body.rfind(end), body.size() - end.size());
  // The same connection serves the next call.
  EXPECT_EQ(http.PostSoap("/soap/QK_Produto", action, call).body, body);

  const CgiAnswer cgi = testing::RunCgi(
      dir.exe(), {"POST", "/soap/QK_Produto", action, call, {{"TMPDIR", spill}}});
  EXPECT_EQ(cgi.body, body);
  // Neither log contains "kept in memory", so both answers went through the temporary folder.
  EXPECT_EQ(server.log().find("kept in memory"), std::string::npos) << server.log();
  EXPECT_EQ(cgi.log.find("kept in memory"), std::string::npos) << cgi.log;

  std::vector<std::string> open;
  // Polls up to 50 times, 20 ms apart, about one second in all, because the server may close the
  // file after the client has finished reading.
  for (int i = 0; i < 50; ++i) {
    open = OpenFilesUnder(server.pid(), spill);
    if (open.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // gtest streams the message only on failure, so front() is only called when the vector is
  // non-empty.
  EXPECT_TRUE(open.empty()) << open.front();
  // Wine makes a folder of its own ("wine-XXXXXX") in the temporary folder
  // of a process it starts; only the service's files count.
  const bool wine = testing::IsWindowsExecutable(dir.exe());
  std::string left;
  for (const auto& e : std::filesystem::directory_iterator(spill)) {
    const std::string name = e.path().filename().string();
    // Lists every entry except, under Wine, directories named "wine-…"; the list must stay empty.
    if (!(wine && e.is_directory() && name.rfind("wine-", 0) == 0)) left += name + " ";
  }
  EXPECT_EQ(left, "");
}

// A password about to expire (ORA-28002 at logon) does not fail the call;
// the request's log line carries the warning, for somebody to act on before
// the account locks.
TEST(DemoErpTest, LogonWarningIsInTheRequestLogLine) {
  // The test only applies to Oracle logons, so other backends skip it.
  if (!testing::OnOracle()) GTEST_SKIP() << "a warning of Oracle's logon";
  testing::ServiceDir dir;
  testing::CreateDemoErp(dir);
  // QK_OCI_PASSWORD_EXPIRES is set to 7. The log must then carry the ORA-28002 text with 7 days,
  // while the answer is still Codigo 0.
  const CgiAnswer cgi = testing::RunCgi(dir.exe(), {"POST", "/soap/QK_Marca", kMarcaAction,
                                                    MarcaCall(),
                                                    {{"QK_OCI_PASSWORD_EXPIRES", "7"}}});
  EXPECT_NE(cgi.body.find("<Codigo>0</Codigo>"), std::string::npos) << cgi.body;
  EXPECT_NE(cgi.log.find(" soap QK_Marca.Pesquisar 200 "), std::string::npos) << cgi.log;
  EXPECT_NE(cgi.log.find("(Oracle logon: ORA-28002: the password will expire within 7 days)\n"),
            std::string::npos)
      << cgi.log;
}

}  // namespace
}  // namespace qk
