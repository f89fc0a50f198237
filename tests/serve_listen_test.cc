// Where `serve` listens: one server per port, and "::" as every address.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/http_client.h"
#include "support/service.h"

namespace qk {
namespace {

using testing::ProcessResult;
using testing::ServeProcess;

// The test's own environment without GATEWAY_INTERFACE and REQUEST_METHOD, the variables a CGI
// call sets, so that neither reaches a serve started from an environment that carries them.
testing::Environment ServeEnvironment() {
  testing::Environment env = testing::InheritedEnvironment();
  env.erase("GATEWAY_INTERFACE");
  env.erase("REQUEST_METHOD");
  return env;
}

// A second serve on a port in use (an old version left running, say) does
// not start beside the first and take part of its calls.
TEST(ServeListenTest, APortInUseIsAnErrorNamingIt) {
  QK_SKIP_WITHOUT_SERVE();
  ServeProcess first;
  const std::string port = std::to_string(first.port());
  testing::RunOptions o;
  o.env = ServeEnvironment();
  o.timeout = std::chrono::seconds(10);
  // If this second serve did bind and start serving, the 10-second timeout ends it, and it then
  // fails on the exit code of 1 and on the "serving on" line it printed.
  const ProcessResult second = testing::Run(
      {testing::ExecutableUnderTest(), "serve", "--host", "127.0.0.1", "--port", port}, o);
  EXPECT_EQ(second.exit_code, 1) << second.err;
  EXPECT_NE(second.err.find("port " + port), std::string::npos) << second.err;
  EXPECT_EQ(second.err.find("serving on"), std::string::npos) << second.err;
  // The first server still answers after the failed start.
  EXPECT_EQ(testing::HttpClient(first.port()).Get("/").status, 200);
}

TEST(ServeListenTest, TheUnspecifiedIPv6AddressIsEveryAddressIPv4Included) {
  QK_SKIP_WITHOUT_SERVE();
  // Port 0 lets the system choose the port, so the only way to learn it is the line serve prints
  // to stderr.
  testing::BackgroundProcess serve({testing::ExecutableUnderTest(), "serve", "--host", "::",
                                    "--port", "0", "--insecure"},
                                   ServeEnvironment());
  const std::string marker = "serving on http://[::]:";
  ASSERT_TRUE(serve.WaitForErr(marker, std::chrono::seconds(10))) << serve.err();
  const std::string err = serve.err();
  // The digits right after the marker are the port; std::stoi stops at the first character that is
  // not a digit.
  const auto port = static_cast<uint16_t>(std::stoi(err.substr(err.find(marker) + marker.size())));
  EXPECT_EQ(testing::HttpClient(port, "127.0.0.1").Get("/").status, 200);
  testing::RunOptions o;
  o.env = ServeEnvironment();
  // curl writes only the status code to stdout, so a good answer over [::1] reads exactly "200".
  const ProcessResult v6 = testing::Run({"/usr/bin/curl", "-sS", "-o", "/dev/null", "-w",
                                         "%{http_code}", "http://[::1]:" + std::to_string(port) + "/"},
                                        o);
  EXPECT_EQ(v6.out, "200") << v6.err;
  EXPECT_EQ(serve.Stop(SIGINT, std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace qk
