/*
 * Tests the CGI transport. CgiRequest builds an HttpRequest (method, path, query, SOAPAction and
 * script URL) from environment variables, and IsCgiEnvironment recognises a CGI process. RunCgi
 * answers one request end to end. Each environment is a std::map served through an EnvLookup that
 * returns null for absent names. RunOnce feeds the body through one pipe as standard input and
 * collects the raw status, headers and payload from another.
 */
#include "host/cgi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "contract/testing/test_port_types.h"
#include "platform/standard_streams.h"

namespace qk::host {
namespace {

using Env = std::map<std::string, std::string>;

// The lookup keeps a reference to env, so the map must outlive every call. Each use here calls it
// within the same statement, even for a temporary map.
EnvLookup Lookup(const Env& env) {
  return [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

// From the cases: HTTP_HOST is used as given, port included. Otherwise SERVER_NAME is used, and
// SERVER_PORT is appended only when it is not the scheme's default: 80 for http, 443 for https,
// where HTTPS "on" picks https and "off" keeps http. A missing SCRIPT_NAME leaves no trailing
// slash.
TEST(CgiTest, ScriptUrlFromTheEnvironment) {
  struct Case {
    Env env;
    const char* url;
  } cases[] = {
      {{{"HTTP_HOST", "shop.test:8081"}, {"SCRIPT_NAME", "/cgi-bin/ecommerce_qk.exe"}},
       "http://shop.test:8081/cgi-bin/ecommerce_qk.exe"},
      {{{"SERVER_NAME", "erp"}, {"SERVER_PORT", "80"}, {"SCRIPT_NAME", "/q"}}, "http://erp/q"},
      {{{"SERVER_NAME", "erp"}, {"SERVER_PORT", "8443"}, {"HTTPS", "on"}}, "https://erp:8443"},
      {{{"SERVER_NAME", "erp"}, {"SERVER_PORT", "443"}, {"HTTPS", "on"}}, "https://erp"},
      {{{"SERVER_NAME", "erp"}, {"SERVER_PORT", "80"}, {"HTTPS", "off"}}, "http://erp"},
  };
  for (const Case& c : cases) EXPECT_EQ(CgiRequest(Lookup(c.env)).script_url, c.url);
}

TEST(CgiTest, RequestFromTheEnvironment) {
  const Env env{{"REQUEST_METHOD", "POST"},
                {"PATH_INFO", "/soap/QK_Marca"},
                {"QUERY_STRING", "style=document"},
                {"HTTP_SOAPACTION", "\"urn:a#b\""}};
  const HttpRequest r = CgiRequest(Lookup(env));
  EXPECT_EQ(r.query, "style=document");
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/soap/QK_Marca");
  EXPECT_EQ(r.soap_action, "\"urn:a#b\"");
  EXPECT_FALSE(CgiRequest(Lookup({{"REQUEST_METHOD", "POST"}})).soap_action.has_value());
  EXPECT_TRUE(IsCgiEnvironment(Lookup({{"GATEWAY_INTERFACE", "CGI/1.1"}})));
  // Under IIS PATH_INFO may start with the script's own path.
  const struct {
    const char* server;
    const char* path_info;
    const char* path;
  } iis[] = {
      {"Microsoft-IIS/10.0", "/qk/ecommerce_qk.exe/wsdl/QK_Marca", "/wsdl/QK_Marca"},
      {"Microsoft-IIS/10.0", "/qk/ecommerce_qk.exe", ""},
      {"Microsoft-IIS/10.0", "/wsdl/QK_Marca", "/wsdl/QK_Marca"},
      {"Microsoft-IIS/10.0", "/qk/ecommerce_qk.exe2/x", "/qk/ecommerce_qk.exe2/x"},
      {"Apache/2.4", "/qk/ecommerce_qk.exe/wsdl", "/qk/ecommerce_qk.exe/wsdl"},
  };
  // The prefix is cut only for the first server string, and only when PATH_INFO is SCRIPT_NAME
  // followed by "/" or by nothing. An exact match leaves "", "exe2/x" keeps its prefix, and the
  // other server string never cuts.
  for (const auto& c : iis) {
    const Env e{{"SERVER_SOFTWARE", c.server},
                {"SCRIPT_NAME", "/qk/ecommerce_qk.exe"},
                {"PATH_INFO", c.path_info}};
    EXPECT_EQ(CgiRequest(Lookup(e)).path, c.path) << c.server << " " << c.path_info;
  }
  EXPECT_FALSE(IsCgiEnvironment(Lookup({{"HOME", "/root"}})));
}

// Runs one CGI request with `body` on standard input; the raw answer.
std::string RunOnce(const Env& env, const std::string& body) {
  using namespace platform;
  // The whole body is written before RunCgi runs, so it must fit in the pipe's buffer; the answer,
  // read only afterwards, must fit too.
  int in[2], out[2];
  EXPECT_TRUE(OpenPipe(in));
  EXPECT_TRUE(OpenPipe(out));
  EXPECT_TRUE(WriteAll(in[1], body));
  CloseFd(in[1]);
  const Router router(testing::TestPortTypes(), "ecommerce_qk", &testing::RunDirectly);
  EXPECT_EQ(RunCgi(router, Lookup(env), in[0], out[1]), 0);
  CloseFd(in[0]);
  // Closing this write end lets ReadSome reach end of file; otherwise the loop below would block.
  CloseFd(out[1]);
  std::string answer;
  char buf[4096];
  for (long n; (n = ReadSome(out[0], buf, sizeof buf)) > 0;) answer.append(buf, n);
  CloseFd(out[0]);
  return answer;
}

TEST(CgiTest, AnswersOneRequestWithStatusAndHeaders) {
  // CONTENT_LENGTH 43 is exactly the envelope's length (10+6+9+7+11 characters), so the call
  // succeeds only if the trailing text is left unread.
  const std::string body =
      "<Envelope><Body><Gravar/></Body></Envelope>trailing bytes beyond CONTENT_LENGTH";
  const std::string answer = RunOnce({{"REQUEST_METHOD", "POST"},
                                  {"PATH_INFO", "/soap/QK_Teste"},
                                  {"CONTENT_LENGTH", "43"}},
                                 body);
  ASSERT_EQ(answer.rfind("Status: 200 OK\r\nContent-Type: text/xml; charset=\"utf-8\"\r\n", 0), 0u)
      << answer;
  const size_t blank = answer.find("\r\n\r\n");
  ASSERT_NE(blank, std::string::npos);
  const std::string payload = answer.substr(blank + 4);
  EXPECT_NE(answer.find("Content-Length: " + std::to_string(payload.size()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(payload.find("<return><Codigo>0</Codigo><Mensagem>OK</Mensagem></return>"),
            std::string::npos)
      << payload;
}

TEST(CgiTest, RefusesBadOrOversizedContentLength) {
  // 99999999999 is above kMaxRequestBody (4 MiB) and gets 413. "12a" is not a whole number and
  // gets 400.
  EXPECT_EQ(RunOnce({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "99999999999"}}, "").rfind(
                "Status: 413 ", 0),
            0u);
  EXPECT_EQ(RunOnce({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "12a"}}, "").rfind(
                "Status: 400 ", 0),
            0u);
}

}  // namespace
}  // namespace qk::host
