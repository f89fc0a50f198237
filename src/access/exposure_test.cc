/*
 * Checks that RefusalToListen and InsecureWarning agree on when serve starts: on loopback, or with
 * TLS and callers together. A refusal must name what is missing and advise only that. LoopbackOnly
 * must resolve real host names.
 */
#include "access/exposure.h"

#include <gtest/gtest.h>


namespace qk::host {
namespace {

TEST(ExposureTest, OnlyLoopbackOrTlsWithCallersStartsWithoutInsecure) {
  const struct {
    bool loopback, tls, callers;
    bool starts;
    std::vector<std::string> said;  // in the refusal
  } cases[] = {
      {true, false, false, true, {}},
      {true, true, false, true, {}},
      {false, true, true, true, {}},
      {false,
       false,
       false,
       false,
       {"without TLS and without callers", "--tls-cert FILE --tls-key FILE",
        "USUARIOS=", "caller add NAME", "--insecure"}},
      {false,
       true,
       false,
       false,
       {"without callers", "USUARIOS=", "/srv/qk/Arquivo_Dados_Banco.ini"}},
      {false, false, true, false, {"without TLS", "passwords included", "--tls-cert"}},
  };
  for (const auto& c : cases) {
    // The host text is not consulted here: loopback is given directly in each case.
    Exposure e{"0.0.0.0", c.loopback, c.tls, c.callers, "/srv/qk/Arquivo_Dados_Banco.ini"};
    const std::string refusal = RefusalToListen(e);
    SCOPED_TRACE(refusal);
    EXPECT_EQ(refusal.empty(), c.starts);
    EXPECT_EQ(InsecureWarning(e).empty(), c.starts);
    for (const std::string& s : c.said) EXPECT_NE(refusal.find(s), std::string::npos) << s;
    // A build without TLS advises the web server in front instead.
    Exposure without_tls = e;
    without_tls.tls_possible = false;
    // Only a refusal that lacks TLS carries TLS advice, so only there is the no-TLS-build advice
    // expected.
    if (!c.tls && !c.starts) {
      EXPECT_NE(RefusalToListen(without_tls).find(kNoTlsAdvice), std::string::npos);
    }
    if (!c.starts) {
      // Only what is missing is advised.
      EXPECT_EQ(refusal.find("- TLS") != std::string::npos, !c.tls);
      EXPECT_EQ(refusal.find("- callers") != std::string::npos, !c.callers);
    }
  }
}

TEST(ExposureTest, LoopbackOnlyResolvesTheHost) {
  for (const char* host : {"127.0.0.1", "::1", "127.0.0.2", "localhost"})
    EXPECT_TRUE(LoopbackOnly(host)) << host;
  // The empty host stands for every address and is never loopback only.
  for (const char* host : {"0.0.0.0", "::", ""}) EXPECT_FALSE(LoopbackOnly(host)) << host;
}

}  // namespace
}  // namespace qk::host
