// Who may call `serve`, end to end: HTTPS with a certificate made here, HTTP
// Basic callers added with `ecommerce_qk caller add`, called by PHP's
// SoapClient, zeep, Node's soap and JAX-WS, and the refusal to listen beyond
// loopback without TLS and callers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include "orders_fixture.h"
#include "support/backend.h"
#include "support/http_client.h"
#include "support/service.h"

namespace qk {
namespace {

using testing::Environment;
using testing::ProcessResult;
using testing::RunOptions;
using testing::ServeProcess;
using testing::ServiceDir;

// Two caller passwords containing a '#' and a space, which need quoting in curl's config and
// percent-encoding in a URL. kLoja1Password is also one of the secrets searched for in the log,
// command line and callers file below.
constexpr char kLoja1Password[] = "loja1-Senha#forte";
constexpr char kLoja2Password[] = "loja2-outra Senha";

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every child inherits the test's environment minus GATEWAY_INTERFACE and REQUEST_METHOD, the
// variables of a CGI request, so neither reaches the children. input is written to the child's
// standard input.
RunOptions Options(const std::string& input = "") {
  RunOptions o;
  o.env = testing::InheritedEnvironment();
  o.env.erase("GATEWAY_INTERFACE");
  o.env.erase("REQUEST_METHOD");
  o.input = input;
  return o;
}

// A self-signed certificate for 127.0.0.1, as an administrator would make it
// (README).
void MakeCertificate(const ServiceDir& dir) {
  const ProcessResult r =
      testing::Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                    dir.path() + "/key.pem", "-out", dir.path() + "/cert.pem"},
                   Options());
  if (r.exit_code != 0) throw std::runtime_error("openssl req: " + r.err);
}

// `text` as the user part of a URL: every byte but letters, digits and
// "-._~" percent-encoded.
std::string PercentEncoded(const std::string& text) {
  std::string out;
  // Bytes are taken as unsigned char, so isalnum gets a valid argument and a byte such as 0xE9
  // prints as %E9. kLoja1Password becomes loja1-Senha%23forte.
  for (const unsigned char c : text) {
    if (std::isalnum(c) ||
        std::string_view("-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      // Four bytes: '%', two hex digits and the terminating NUL.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Java runs here are short: the quick compiler alone does them with half the
// CPU.
constexpr char kShortJvm[] = "-XX:TieredStopAtLevel=1";

ProcessResult CallerAdd(const ServiceDir& dir, const std::string& name,
                        const std::string& password) {
  // The password goes to standard input followed by a newline, as an administrator would type it,
  // and never onto the command line.
  return testing::Run({dir.exe(), "caller", "add", name}, Options(password + "\n"));
}

// An answer of curl over https: status, headers (lower-case names), body.
struct CurlAnswer {
  int status = 0;
  std::string head;
  std::string body;
};

// GET `url` trusting `cafile`; the credential goes to curl on its standard
// input, not its command line.
CurlAnswer CurlGet(const std::string& url, const std::string& cafile,
                   const std::string& credential = "") {
  // Builds a curl config read from standard input (-K -), with the URL and the user:password
  // credential in quotes, so the password is not among curl's arguments.
  std::string config = "url = \"" + url + "\"\n";
  if (!credential.empty()) config += "user = \"" + credential + "\"\n";
  const ProcessResult r =
      testing::Run({"/usr/bin/curl", "-sS", "-i", "--cacert", cafile, "-K", "-"}, Options(config));
  CurlAnswer a;
  // -i puts the status line and headers before the body, and the first blank line splits them.
  const size_t blank = r.out.find("\r\n\r\n");
  // A failed transfer, such as a refused TLS handshake, leaves status 0 and curl's error text in
  // body; the TLS test below relies on that 0.
  if (r.exit_code != 0 || blank == std::string::npos) {
    a.body = r.err;
    return a;
  }
  a.head = r.out.substr(0, blank);
  a.body = r.out.substr(blank + 4);
  // The code follows the first space of the status line: 'HTTP/1.1 401 Unauthorized' gives 401.
  a.status = std::stoi(a.head.substr(a.head.find(' ') + 1));
  return a;
}

// The service over HTTPS with the orders fixture, a callers file holding
// loja1, and the WSDL behind a credential (the default).
class AccessTest : public ::testing::Test {
 protected:
  // Runs once for the suite. The folder and server are shared by every test, so a caller one test
  // adds (loja2) is still there for later ones.
  static void SetUpTestSuite() {
    QK_SKIP_WITHOUT_SERVE();
    QK_SKIP_ON_WINDOWS_BUILD("serve speaks no TLS there (the web server in front does)");
    dir_ = new ServiceDir();
    // A copy of the fixture database, so orders written here never touch the shared fixture.
    std::filesystem::copy_file(orders_test::Fixture().path(), dir_->path() + "/erp.db");
    dir_->WriteFile("Arquivo_Dados_Banco.ini",
                    "[BANCO]\r\nSERVIDOR=" + testing::ServidorFor("sqlite:erp.db", dir_->path()) +
                        "\r\nUSUARIO=" + std::string(orders_test::kUsuario) + "\r\nSENHA=" +
                        orders_test::kSenha + "\r\n[SERVICO]\r\nUSUARIOS=callers.txt\r\n");
    MakeCertificate(*dir_);
    // The caller must exist before serve starts, because the WSDL itself is behind a credential
    // and is fetched with it just below.
    const ProcessResult added = CallerAdd(*dir_, "loja1", kLoja1Password);
    ASSERT_EQ(added.exit_code, 0) << added.err;
    server_ = new ServeProcess(dir_->exe(),
                               {"--tls-cert", cert(), "--tls-key", dir_->path() + "/key.pem"});
    // The WSDL as a caller fetched it, for calls whose credential cannot
    // load it.
    const CurlAnswer wsdl =
        CurlGet(server_->url() + "/wsdl/QK_Pedido", cert(), std::string("loja1:") + kLoja1Password);
    ASSERT_EQ(wsdl.status, 200) << wsdl.body;
    dir_->WriteFile("QK_Pedido.wsdl", wsdl.body);
    const CurlAnswer document = CurlGet(server_->url() + "/wsdl/QK_Pedido?style=document", cert(),
                                        std::string("loja1:") + kLoja1Password);
    ASSERT_EQ(document.status, 200) << document.body;
    dir_->WriteFile("QK_Pedido_document.wsdl", document.body);
  }
  // Clearing the cached class folder makes a repeated run of the suite rebuild the JAX-WS client
  // in its new folder.
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
    java_classes_.clear();
  }
  // (A skip of the suite's set-up still runs its tests.)
  void SetUp() override {
    QK_SKIP_WITHOUT_SERVE();
    QK_SKIP_ON_WINDOWS_BUILD("serve speaks no TLS there (the web server in front does)");
  }

  static std::string cert() { return dir_->path() + "/cert.pem"; }
  static std::string local_wsdl() { return dir_->path() + "/QK_Pedido.wsdl"; }
  // The description `script` reads, from the service or a local copy:
  // JAX-WS reads only the document/literal one.
  static std::string Wsdl(const std::string& script, bool remote) {
    const bool java = script.ends_with(".java");
    // Java cases get '?style=document' on the remote address and the document copy locally; every
    // other script gets the default description.
    if (remote) return server_->url() + "/wsdl/QK_Pedido" + (java ? "?style=document" : "");
    return java ? dir_->path() + "/QK_Pedido_document.wsdl" : local_wsdl();
  }
  static std::string trust_store() { return dir_->path() + "/qk.jks"; }

  // The JAX-WS client as a shop builds it, once per suite: a trust store
  // holding the certificate, stubs made by wsimport from the service's
  // description (read with the caller's credential from an authorization
  // file), compiled with the driver. The folder of the classes.
  static const std::string& JavaClasses() {
    // Built at most once per suite run, and later calls return the cached folder.
    if (!java_classes_.empty()) return java_classes_;
    const std::string short_jvm = kShortJvm;
    RunOptions o = Options();
    o.env["QK_STOREPASS"] = "trust-store";  // not needed to read a JKS store's certificates
    const ProcessResult keytool =
        testing::Run({"/usr/bin/keytool", "-J" + short_jvm, "-importcert", "-noprompt", "-alias",
                      "ecommerce_qk", "-file", cert(), "-storetype", "JKS", "-keystore",
                      trust_store(), "-storepass:env", "QK_STOREPASS"},
                     o);
    if (keytool.exit_code != 0) throw std::runtime_error("keytool: " + keytool.out + keytool.err);

    const std::string classes = dir_->path() + "/java";
    std::filesystem::create_directories(classes);
    const std::string auth =
        dir_->WriteFile("wsimport.auth", "https://loja1:" + PercentEncoded(kLoja1Password) + "@" +
                                             server_->url().substr(std::string("https://").size()) +
                                             "/wsdl/QK_Pedido?style=document\n");
    // Readable and writable by the owner only, since it holds a password.
    std::filesystem::permissions(
        auth, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // wsimport fetches the description over HTTPS, so its JVM is pointed at the trust store
    // holding the test certificate.
    o.env["WSIMPORT_OPTS"] = short_jvm + " -Djavax.net.ssl.trustStore=" + trust_store();
    o.timeout = std::chrono::seconds(120);
    // -Xnocompile leaves only sources in the folder; they are compiled below together with the
    // driver.
    const ProcessResult wsimport = testing::Run(
        {"/usr/bin/wsimport", "-quiet", "-Xnocompile", "-Xauthfile", auth, "-p", "qk.pedido", "-s",
         classes, "-d", classes, server_->url() + "/wsdl/QK_Pedido?style=document"},
        o);
    if (wsimport.exit_code != 0)
      throw std::runtime_error("wsimport: " + wsimport.out + wsimport.err);
    // The stubs and the driver in one compilation.
    const std::string clients = std::string(QK_TESTS_DIR) + "/clients/";
    std::vector<std::string> javac{"/usr/bin/javac",
                                   "-J" + short_jvm,
                                   "-nowarn",
                                   "-cp",
                                   "/usr/share/java/jaxws-tools.jar",
                                   "-d",
                                   classes,
                                   clients + "CallWithCredentials.java",
                                   clients + "JaxWsCalls.java"};
    // Every generated .java file under the folder is added, whatever package subfolder wsimport
    // made.
    for (const auto& f : std::filesystem::recursive_directory_iterator(classes))
      if (f.path().extension() == ".java") javac.push_back(f.path().string());
    const ProcessResult compiled = testing::Run(javac, o);
    if (compiled.exit_code != 0) throw std::runtime_error("javac: " + compiled.err);
    // The folder is cached only after a successful compile; a failure throws, and the next call
    // tries again.
    return java_classes_ = classes;
  }
  // Queries the suite's database copy, not the fixture; the text has the form compared at the end
  // of the first test.
  static std::string Rows(const std::string& sql) {
    return testing::QueryRows(dir_->path() + "/erp.db", sql, "~");
  }

  // One call by a client script as `caller` (none when empty).
  static std::string Call(const std::string& script, const std::string& wsdl,
                          const std::string& caller, const std::string& password,
                          const std::string& operation, const std::string& args) {
    // The scripts read the CA file, caller and password from their environment. Without a caller,
    // no credential variables are set and the call goes out with none.
    Environment env{{"QK_CAFILE", cert()}};
    if (!caller.empty()) {
      env["QK_CALLER"] = caller;
      env["QK_PASSWORD"] = password;
    }
    ProcessResult r;
    // The script's extension picks the runtime; anything else, here the .js script, runs under
    // node.
    if (script.ends_with(".php")) {
      r = testing::RunPhp(script, {wsdl, operation, args}, env);
    } else if (script.ends_with(".py")) {
      r = testing::RunPython(script, {wsdl, operation, args}, env);
    } else if (script.ends_with(".java")) {
      RunOptions o = Options();
      o.env.insert(env.begin(), env.end());
      o.env["LC_ALL"] = "C.UTF-8";  // the JVM decodes its arguments by the locale
      // Each Java call uses the suite's trust store and the classes JavaClasses built, so the
      // first Java case also pays for building them.
      r = testing::Run({"/usr/bin/java", kShortJvm, "-Djavax.net.ssl.trustStore=" + trust_store(),
                        "-Dqk.service=qk.pedido.QKPedidoservice", "-cp",
                        "/usr/share/java/jaxws-tools.jar:" + JavaClasses(), "CallWithCredentials",
                        wsdl, operation, args},
                       o);
    } else {
      RunOptions o = Options();
      o.env.insert(env.begin(), env.end());
      // Node trusts the self-signed certificate through this variable.
      o.env["NODE_EXTRA_CA_CERTS"] = cert();
      r = testing::Run({"/usr/bin/env", "node", std::string(QK_TESTS_DIR) + "/clients/" + script,
                        wsdl, operation, args},
                       o);
    }
    // Refusals are not process failures: the scripts print an HTTP 401 on standard output and
    // still exit 0, and that output is what the cases compare.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }

  // Created in SetUpTestSuite and shared by every test of the suite.
  static ServiceDir* dir_;
  static ServeProcess* server_;
  static std::string java_classes_;
};
ServiceDir* AccessTest::dir_ = nullptr;
ServeProcess* AccessTest::server_ = nullptr;
std::string AccessTest::java_classes_;

TEST_F(AccessTest, RealClientsCallWithCredentialsAndNothingRunsWithoutThem) {
  // The suite's server must have started with TLS; the rest of the test assumes HTTPS.
  ASSERT_EQ(server_->url().substr(0, 8), "https://");
  // The saved description must point clients at this server's https SOAP address.
  EXPECT_NE(ReadText(local_wsdl()).find("location=\"" + server_->url() + "/soap/QK_Pedido\""),
            std::string::npos)
      << "the WSDL announces the https address";
  const std::string remote_wsdl = server_->url() + "/wsdl/QK_Pedido";

  // Each case uses its own web order number, so the final row check shows exactly which calls
  // wrote. Only loja1 with its password expects '0\tOK'. The remote loads with a wrong password
  // (204, 272) fail while loading the description and must still end in 401.
  const struct {
    const char* script;
    bool remote;  // load the WSDL from the service with the same credential
    const char* caller;
    const char* password;
    int web_order;
    const char* answer;
  } cases[] = {
      {"call_with_credentials.php", true, "loja1", kLoja1Password, 101, "0\tOK\n"},
      {"call_with_credentials.php", false, "loja1", "errada", 102, "HTTP\t401\n"},
      {"call_with_credentials.php", false, "", "", 103, "HTTP\t401\n"},
      {"call_with_credentials.php", false, "loja9", kLoja1Password, 104, "HTTP\t401\n"},
      {"call_with_credentials_zeep.py", true, "loja1", kLoja1Password, 201, "0\tOK\n"},
      {"call_with_credentials_zeep.py", false, "loja1", "errada", 202, "HTTP\t401\n"},
      {"call_with_credentials_zeep.py", false, "", "", 203, "HTTP\t401\n"},
      {"call_with_credentials_zeep.py", true, "loja1", "errada", 204, "HTTP\t401\n"},
      {"CallWithCredentials.java", true, "loja1", kLoja1Password, 271, "0\tOK\n"},
      {"CallWithCredentials.java", true, "loja1", "errada", 272, "HTTP\t401\n"},
      {"CallWithCredentials.java", false, "", "", 273, "HTTP\t401\n"},
      {"CallWithCredentials.java", false, "loja9", kLoja1Password, 274, "HTTP\t401\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + c.caller + " " + std::to_string(c.web_order));
    EXPECT_EQ(Call(c.script, Wsdl(c.script, c.remote), c.caller, c.password,
                   "InserirCabecalhoPedido", orders_test::Cabecalho(c.web_order)),
              c.answer);
  }
  // Node's soap reads the document/literal description, with named parameters.
  const std::string node_wsdl = remote_wsdl + "?style=document";
  // JSON arguments named after the document/literal parameters; only the web order number changes
  // between cases.
  const auto node_args = [](int web) {
    return R"({"Numero_Pedido_Ecommerce":)" + std::to_string(web) +
           R"(,"Codigo_Filial":"1","Codigo_Cliente":500,"Data":"2024-05-10T14:30:00",)"
           R"("Observacao1":"","Observacao2":"","Valor_Frete":0,"Numero_Cupom_Desconto":"",)"
           R"("Valor_Desconto_Cupom":0,"Id_Transacao_TEF":"","Codigo_Autorizacao_TEF":"",)"
           R"("Codigo_CLiente_Web":0})";
  };
  const struct {
    const char* caller;
    const char* password;
    int web_order;
    const char* answer;
  } node_cases[] = {
      {"loja1", kLoja1Password, 251, "0\tOK\n"},
      {"loja1", "errada", 252, "HTTP\t401\n"},
  };
  for (const auto& c : node_cases) {
    SCOPED_TRACE(std::string("node ") + std::to_string(c.web_order));
    EXPECT_EQ(Call("call_with_credentials.js", node_wsdl, c.caller, c.password,
                   "InserirCabecalhoPedido", node_args(c.web_order)),
              c.answer);
  }
  // Exactly four rows between 100 and 299, one per accepted call: 101, 201, 251 and 271. 251
  // differs because the Node call sent Observacao1 empty.
  EXPECT_EQ(Rows("SELECT NUMPEDWEB, OBS1 FROM QKPEDCTEMP WHERE NUMPEDWEB BETWEEN 100 AND 299 "
                 "ORDER BY 1"),
            "101|Portão azul; 201|Portão azul; 251|~; 271|Portão azul")
      << "only the callers with the right password wrote, their texts whole";
  // The log names the caller and the status of an accepted call.
  EXPECT_TRUE(server_->WaitForLog(" soap QK_Pedido.InserirCabecalhoPedido by loja1 200 "));
}

// A client that does not trust the certificate gives up the handshake: the
// server's own message about it is one line of the log that says whose it is.
TEST_F(AccessTest, TlsLibraryMessagesAreLinesOfTheServer) {
  // /dev/null as the CA file trusts no certificate, so curl aborts the handshake and CurlGet
  // reports status 0.
  EXPECT_EQ(CurlGet(server_->url() + "/", "/dev/null").status, 0);
  // The message starts a line of its own, prefixed with the program name and 'serve'.
  EXPECT_TRUE(server_->WaitForLog("\necommerce_qk serve: Error: received handshake message"));
}

TEST_F(AccessTest, RefusalsCarryABasicChallengeAndTheLogNoPassword) {
  const CurlAnswer none = CurlGet(server_->url() + "/", cert());
  // Without any credential the answer is 401 with a Basic challenge naming the realm, and the info
  // page is not in the body.
  EXPECT_EQ(none.status, 401);
  EXPECT_NE(none.head.find("WWW-Authenticate: Basic realm=\"ecommerce_qk\""), std::string::npos)
      << none.head;
  EXPECT_EQ(none.body.find("Service Info Page"), std::string::npos);
  // A wrong password is refused the same way; it is one of the secrets searched for below.
  const CurlAnswer wrong = CurlGet(server_->url() + "/wsdl", cert(), "loja1:errada-no-log");
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(CurlGet(server_->url() + "/", cert(), std::string("loja1:") + kLoja1Password).status,
            200);
  // The right password reaches the info page, and the log records the caller.
  EXPECT_TRUE(server_->WaitForLog(" info - by loja1 200 "));

  // No password anywhere: not in the log, not on the server's command line,
  // not in the callers file (which only its owner may read).
  const std::string cmdline = ReadText("/proc/" + std::to_string(server_->pid()) + "/cmdline");
  const std::string callers = ReadText(dir_->path() + "/callers.txt");
  for (const std::string& secret : {std::string(kLoja1Password), std::string("errada-no-log")}) {
    EXPECT_EQ(server_->log().find(secret), std::string::npos) << secret;
    EXPECT_EQ(cmdline.find(secret), std::string::npos) << secret;
    EXPECT_EQ(callers.find(secret), std::string::npos) << secret;
  }
  // The file starts with loja1's entry tagged PBKDF2-HMAC-SHA256; rfind at position 0 tests a
  // prefix.
  EXPECT_EQ(callers.rfind("loja1:PBKDF2-HMAC-SHA256$", 0), 0u) << callers;
  struct stat st;
  ASSERT_EQ(stat((dir_->path() + "/callers.txt").c_str(), &st), 0);
  // Owner read and write only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AccessTest, ACallerAddedWhileServingCallsAtOnce) {
  const std::string wsdl = server_->url() + "/wsdl/QK_Pedido";
  const std::string args = orders_test::Cabecalho(301);
  // Before it is added, loja2 is refused. The local description is used because loading the remote
  // one would fail with the same 401.
  EXPECT_EQ(Call("call_with_credentials.php", local_wsdl(), "loja2", kLoja2Password,
                 "InserirCabecalhoPedido", args),
            "HTTP\t401\n");
  // Added while the suite's server keeps running, with no restart.
  const ProcessResult added = CallerAdd(*dir_, "loja2", kLoja2Password);
  ASSERT_EQ(added.exit_code, 0) << added.err;
  // Now even the remote description loads with loja2's credential, and the call is accepted.
  EXPECT_EQ(Call("call_with_credentials.php", wsdl, "loja2", kLoja2Password,
                 "InserirCabecalhoPedido", args),
            "0\tOK\n");
  EXPECT_EQ(Call("call_with_credentials_zeep.py", wsdl, "loja1", kLoja1Password,
                 "InserirCabecalhoPedido", orders_test::Cabecalho(302)),
            "0\tOK\n")
      << "the callers already there still call";

  const ProcessResult list = testing::Run({dir_->exe(), "caller", "list"}, Options());
  // Names only, one per line, no hashes.
  EXPECT_EQ(list.out, "loja1\nloja2\n");
  // Without a password on standard input nothing changes.
  const ProcessResult empty = testing::Run({dir_->exe(), "caller", "add", "loja3"}, Options(""));
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_NE(empty.err.find("no password on standard input"), std::string::npos) << empty.err;
  EXPECT_EQ(testing::Run({dir_->exe(), "caller", "list"}, Options()).out, "loja1\nloja2\n");
}

// A password is UTF-8 text without control characters: the NUL-padded and
// digest equivalents that PBKDF2's HMAC key gives a password are not.
TEST_F(AccessTest, CallerAddTakesOnlyTextPasswords) {
  // An embedded NUL (the string is built with its length so the NUL is kept), a control byte 0x01,
  // and a lone 0xE9 byte, which is not valid UTF-8. The last literal is split after \xe9 so that
  // 'd' is not read as another hex digit.
  for (const std::string& bad : {std::string("segredo\0", 8), std::string("seg\x01redo"),
                                 std::string("segr\xe9" "do")}) {
    const ProcessResult r = CallerAdd(*dir_, "loja4", bad);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("UTF-8 text without control characters"), std::string::npos) << r.err;
  }
  // None of the three attempts created loja4.
  EXPECT_EQ(testing::Run({dir_->exe(), "caller", "list"}, Options()).out.find("loja4"),
            std::string::npos);
}

TEST_F(AccessTest, RepeatedFailuresAreSlowedWithoutHoldingOthersBack) {
  // A separate server with one thread: a held-back request must not keep it.
  ServeProcess one(dir_->exe(), {"--threads", "1", "--tls-cert", cert(), "--tls-key",
                                 dir_->path() + "/key.pem"});
  // /wsdl needs a credential, so each request below is judged by it.
  const std::string url = one.url() + "/wsdl";
  const std::string good = std::string("loja1:") + kLoja1Password;
  ASSERT_EQ(CurlGet(url, cert(), good).status, 200);  // remembered from now on
  // Six wrong passwords in a row for loja1 build up the failures that slow the next one.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(CurlGet(url, cert(), "loja1:x").status, 401);

  using Clock = std::chrono::steady_clock;
  Clock::time_point slow_done;
  int slow_status = 0;
  // A seventh failure runs on its own thread and records when it finished.
  std::thread slow([&] {
    slow_status = CurlGet(url, cert(), "loja1:y").status;
    slow_done = Clock::now();
  });
  // A pause so the failing request reaches the one-thread server before the good one.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(CurlGet(url, cert(), good).status, 200);
  const Clock::time_point good_done = Clock::now();
  slow.join();
  EXPECT_EQ(slow_status, 401);
  // The good call finishing first shows that the held-back failure did not occupy the server's
  // only thread.
  EXPECT_LT(good_done, slow_done) << "the caller was served while the failure was held back";
}

// TLS 1.2 offers forward-secret AEAD suites only, whatever the key: with an
// RSA certificate neither the static RSA key exchange nor CBC with SHA-1.
TEST(TlsSuitesTest, OnlyForwardSecretAeadSuitesAreNegotiated) {
  QK_SKIP_WITHOUT_SERVE();
  QK_SKIP_ON_WINDOWS_BUILD("serve speaks no TLS there (the web server in front does)");
  // A folder of its own with an RSA certificate, so the suites checked below are the RSA ones.
  ServiceDir dir;
  // No callers file here; only the TLS handshake is tested.
  dir.WriteIni("sqlite:erp.db", "ECOMMERCE", "x");
  ASSERT_EQ(testing::Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                          "-days", "2", "-subj", "/CN=127.0.0.1", "-keyout",
                          dir.path() + "/key.pem", "-out", dir.path() + "/cert.pem"},
                         Options())
                .exit_code,
            0);
  ServeProcess server(dir.exe(), {"--tls-cert", dir.path() + "/cert.pem", "--tls-key",
                                  dir.path() + "/key.pem"});
  const std::string address = "127.0.0.1:" + std::to_string(server.port());
  // The suite negotiated with OpenSSL's client, or "" when none was.
  const auto negotiated = [&](const std::vector<std::string>& offer) {
    std::vector<std::string> argv{"/usr/bin/openssl", "s_client", "-connect", address};
    argv.insert(argv.end(), offer.begin(), offer.end());
    // Empty standard input makes s_client end right after the handshake.
    const ProcessResult r = testing::Run(argv, Options(""));
    const std::string marker = "Cipher is ";
    const size_t at = r.out.find(marker);
    if (r.exit_code != 0 || at == std::string::npos) return std::string();
    // The text between 'Cipher is ' and the end of that line: with the marker at 100 and the
    // newline at 130, the length is 130 - 100 - 10 = 20.
    const std::string cipher = r.out.substr(at + marker.size(), r.out.find('\n', at) - at - marker.size());
    // s_client prints '(NONE)' when the handshake produced no suite.
    return cipher == "(NONE)" ? std::string() : cipher;
  };
  // The expectations refuse static RSA key exchange with CBC (AES128-SHA) and with GCM
  // (AES256-GCM-SHA384), ECDHE or DHE with CBC suites, and TLS 1.1 even at security level 0. They
  // accept ECDHE with AES-GCM or ChaCha20-Poly1305 in TLS 1.2, and TLS 1.3, where the default
  // offer settles on TLS_AES_256_GCM_SHA384.
  const struct {
    std::vector<std::string> offer;
    const char* suite;  // "": refused
  } cases[] = {
      {{"-tls1_2", "-cipher", "AES128-SHA"}, ""},
      {{"-tls1_2", "-cipher", "AES256-GCM-SHA384"}, ""},
      {{"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA"}, ""},
      {{"-tls1_2", "-cipher", "ECDHE-RSA-AES256-SHA384"}, ""},
      {{"-tls1_2", "-cipher", "DHE-RSA-AES128-SHA256"}, ""},
      {{"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256"}, "ECDHE-RSA-AES128-GCM-SHA256"},
      {{"-tls1_2", "-cipher", "ECDHE-RSA-CHACHA20-POLY1305"}, "ECDHE-RSA-CHACHA20-POLY1305"},
      {{"-tls1_3"}, "TLS_AES_256_GCM_SHA384"},
      {{"-tls1_1", "-cipher", "ALL:@SECLEVEL=0"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer.back());
    EXPECT_EQ(negotiated(c.offer), c.suite);
  }
}

// The allow-list and the credential are judged before the body's size: an
// address not allowed, or a call without a credential, is not told 413.
TEST(AccessOrderTest, TheAddressAndTheCredentialComeBeforeTheBodysSize) {
  QK_SKIP_WITHOUT_SERVE();
  ServiceDir dir;
  // The start-up file naming callers.txt is in place before loja1 is added.
  const ProcessResult added = [&] {
    dir.WriteFile("Arquivo_Dados_Banco.ini",
                  "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=u\r\nSENHA=p\r\n"
                  "[SERVICO]\r\nUSUARIOS=callers.txt\r\n");
    return CallerAdd(dir, "loja1", kLoja1Password);
  }();
  ASSERT_EQ(added.exit_code, 0) << added.err;
  // No TLS files, so HttpClient talks plain HTTP to the server's port.
  ServeProcess server(dir.exe());
  // 5 << 20 bytes, that is 5,242,880 spaces, a body answered with 413 once a call is otherwise
  // accepted.
  const std::string big(5 << 20, ' ');
  const auto post = [&](const std::string& credential) {
    std::map<std::string, std::string> headers{{"SOAPAction", "\"urn:x#y\""}};
    if (!credential.empty()) headers["Authorization"] = "Basic " + credential;
    return testing::HttpClient(server.port()).Send("POST", "/soap/QK_Marca", headers, big).status;
  };
  const std::string good = "bG9qYTE6bG9qYTEtU2VuaGEjZm9ydGU=";  // loja1:loja1-Senha#forte
  // Without a credential the answer is 401, not 413, even though the body is too large.
  EXPECT_EQ(post(""), 401);
  // With the right credential the size is judged, giving 413.
  EXPECT_EQ(post(good), 413);
  dir.WriteFile("Arquivo_Dados_Banco.ini",
                "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=u\r\nSENHA=p\r\n"
                "[SERVICO]\r\nUSUARIOS=callers.txt\r\nPERMITIR=10.0.0.0/8\r\n");
  // The address is refused before credential and size are judged: 403 with and without a
  // credential.
  EXPECT_EQ(post(good), 403);
  EXPECT_EQ(post(""), 403);
}

// `serve` on an address other machines reach, in a folder of its own.
class ServeExposureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QK_SKIP_WITHOUT_SERVE();
    // WriteIni names no callers file, which is why the refusal below with TLS still says 'without
    // callers'.
    dir_.WriteIni("sqlite:erp.db", "ECOMMERCE", "x");
    MakeCertificate(dir_);
  }
  // serve on every interface and on a port the system picks; the timeout ends a run that starts
  // serving instead of refusing.
  ProcessResult Serve(const std::vector<std::string>& more) {
    std::vector<std::string> argv{dir_.exe(), "serve", "--host", "0.0.0.0", "--port", "0"};
    argv.insert(argv.end(), more.begin(), more.end());
    RunOptions o = Options();
    o.timeout = std::chrono::seconds(20);
    return testing::Run(argv, o);
  }
  ServiceDir dir_;
};

TEST_F(ServeExposureTest, RefusesWithoutTlsAndCallersAndSaysHowToMendIt) {
  const std::string tls_key = dir_.path() + "/key.pem";
  const std::string cert = dir_.path() + "/cert.pem";
  const std::string other_key = dir_.path() + "/other_key.pem";
  // A key unrelated to the certificate, for the mismatch case.
  ASSERT_EQ(testing::Run({"/usr/bin/openssl", "genpkey", "-algorithm", "EC", "-pkeyopt",
                          "ec_paramgen_curve:prime256v1", "-out", other_key},
                         Options())
                .exit_code,
            0);
  // The Windows build has no TLS of its own: it says so, and where TLS goes.
  const bool windows = testing::IsWindowsExecutable(dir_.exe());
  const std::string tls_advice =
      windows ? "this build has no TLS of its own" : "--tls-cert FILE --tls-key FILE";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> said;
  };
  // One case per refusal; each lists texts that must all appear in the error output, including the
  // advice on how to mend it.
  std::vector<Case> cases = {
      {{},
       {"refusing to listen on 0.0.0.0 without TLS and without callers", tls_advice, "USUARIOS=",
        "caller add NAME", "--insecure"}},
      {{"--tls-cert", dir_.path() + "/cert.pem", "--tls-key", tls_key},
       {"refusing to listen on 0.0.0.0 without callers", dir_.path() + "/Arquivo_Dados_Banco.ini"}},
      {{"--tls-cert", tls_key, "--tls-key", tls_key}, {tls_key + " is not a PEM certificate"}},
      {{"--tls-cert", cert, "--tls-key", cert}, {cert + " is not an unencrypted PEM private key"}},
      {{"--tls-cert", cert, "--tls-key", other_key},
       {other_key + " is not the private key of the certificate in " + cert}},
      {{"--tls-cert", cert}, {"--tls-cert and --tls-key go together"}},
  };
  // The Windows build keeps the no-TLS case and, given a certificate and key, answers with the
  // advice that it has no TLS of its own.
  if (windows) cases = {cases[0], {{"--tls-cert", cert, "--tls-key", tls_key}, {tls_advice}}};
  for (const auto& c : cases) {
    const ProcessResult r = Serve(c.args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.exit_code, 1);
    for (const std::string& s : c.said) EXPECT_NE(r.err.find(s), std::string::npos) << s;
    // A refused start never reports that it is serving.
    EXPECT_EQ(r.err.find("serving on"), std::string::npos);
  }
}

// The start-up file (the database password), the callers file and the TLS
// key that other users may read are named with their mode by serve and
// check, which go on.
TEST_F(ServeExposureTest, SecretFilesOthersMayReadAreWarnedAbout) {
  QK_SKIP_ON_WINDOWS_BUILD("file modes are POSIX's");
  dir_.WriteFile("Arquivo_Dados_Banco.ini",
                 "[BANCO]\r\nSERVIDOR=sqlite:erp.db\r\nUSUARIO=u\r\nSENHA=p\r\n"
                 "[SERVICO]\r\nUSUARIOS=callers.txt\r\n");
  ASSERT_EQ(CallerAdd(dir_, "loja1", kLoja1Password).exit_code, 0);
  const std::string ini = dir_.path() + "/Arquivo_Dados_Banco.ini";
  const std::string callers = dir_.path() + "/callers.txt";
  const std::string key = dir_.path() + "/key.pem";
  // The callers file is made group-readable and the other two world-readable; each mode is named
  // in its warning.
  chmod(ini.c_str(), 0644);
  chmod(callers.c_str(), 0640);
  chmod(key.c_str(), 0604);
  const std::vector<std::string> warned{
      "warning: " + ini + " holds the database password and other users may read it (mode 0644)",
      "warning: " + callers + " holds the callers' password hashes and other users may read it (mode 0640)",
      "warning: " + key + " holds the TLS private key and other users may read it (mode 0604)"};
  {
    // In its own scope, so this server is stopped before check runs.
    ServeProcess serve(dir_.exe(), {"--tls-cert", dir_.path() + "/cert.pem", "--tls-key", key});
    for (const std::string& w : warned) EXPECT_NE(serve.log().find(w), std::string::npos) << w;
  }
  // check is asked only about the start-up file and the callers file; it is not given the TLS key.
  const ProcessResult check = testing::Run({dir_.exe(), "check"}, Options());
  EXPECT_NE(check.err.find("ecommerce_qk check: " + warned[0]), std::string::npos) << check.err;
  EXPECT_NE(check.err.find("ecommerce_qk check: " + warned[1]), std::string::npos) << check.err;

  // With owner-only modes a new server logs no warning at all.
  for (const std::string& file : {ini, callers, key}) chmod(file.c_str(), 0600);
  ServeProcess quiet(dir_.exe(), {"--tls-cert", dir_.path() + "/cert.pem", "--tls-key", key});
  EXPECT_EQ(quiet.log().find("warning"), std::string::npos) << quiet.log();
}

TEST_F(ServeExposureTest, InsecureStartsAndWarns) {
  // --insecure lets it serve on every interface without TLS or callers.
  testing::BackgroundProcess serve(
      {dir_.exe(), "serve", "--host", "0.0.0.0", "--port", "0", "--insecure"}, Options().env);
  ASSERT_TRUE(serve.WaitForErr("serving on http://0.0.0.0:", std::chrono::seconds(10)))
      << serve.err();
  EXPECT_NE(serve.err().find("warning: --insecure: serving on 0.0.0.0 without TLS and without "
                             "callers; anyone who reaches it can call every operation"),
            std::string::npos)
      << serve.err();
  // (Under Wine a signal ends the Windows process as a kill would.)
  const int stopped = serve.Stop(SIGTERM, std::chrono::seconds(10));
  // Only a native build is expected to exit 0 on SIGTERM.
  if (!testing::IsWindowsExecutable(dir_.exe())) {
    EXPECT_EQ(stopped, 0);
  }
}

}  // namespace
}  // namespace qk
