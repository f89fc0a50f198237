/*
 * Feeds ParsePublicAddress one table of values. Each accepted value must come back in its
 * normalized form. Each refused one must throw std::invalid_argument whose text names the start-up
 * file's key.
 */
#include "host/public_address.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qk::host {
namespace {

TEST(PublicAddressTest, TakesAnHttpAddressAndRefusesAnythingElseNamingTheKey) {
  const struct {
    const char* value;
    const char* address;  // null: refused
  } cases[] = {
      {"https://erp.example.com", "https://erp.example.com"},
      {"HTTPS://ERP.Example.com:8443/Loja/ecommerce_qk/", "https://erp.example.com:8443/Loja/ecommerce_qk"},
      {"http://192.0.2.10:8080", "http://192.0.2.10:8080"},
      {"https://[2001:db8::1]:443/x", "https://[2001:db8::1]:443/x"},
      {"https://erp.example.com/cgi-bin/ecommerce_qk.exe", "https://erp.example.com/cgi-bin/ecommerce_qk.exe"},
      {"erp.example.com", nullptr},
      {"ftp://erp.example.com", nullptr},
      {"https://", nullptr},
      {"https://:443", nullptr},
      {"https://erp.example.com:0", nullptr},
      {"https://erp.example.com:65536", nullptr},
      {"https://erp.example.com:", nullptr},
      {"https://user@erp.example.com", nullptr},
      {"https://erp.example.com/x?a=1", nullptr},
      {"https://erp.example.com/x#a", nullptr},
      {"https://erp example.com", nullptr},
      {"https://erp.example.com/\"><x", nullptr},
      {"https://[2001:db8::1", nullptr},
  };
  for (const auto& c : cases) {
    // Each failure is reported with the value that caused it.
    SCOPED_TRACE(c.value);
    // Accepted values are compared whole, so case folding and the dropped trailing slashes are
    // checked too.
    if (c.address) {
      EXPECT_EQ(ParsePublicAddress(c.value), c.address);
      continue;
    }
    // A refused value that throws any other exception escapes the test and fails it; one that is
    // accepted reaches ADD_FAILURE.
    try {
      ParsePublicAddress(c.value);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("[SERVICO] ENDERECO_PUBLICO"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qk::host
