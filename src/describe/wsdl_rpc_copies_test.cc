// The RPC/encoded WSDL of every port type stays byte for byte what the
// clients that read it today were measured against: each document is compared
// with its stored copy in testdata/wsdl (written for the address below).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "describe/wsdl_writer.h"
#include "service/port_types.h"

namespace qk::host {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(WsdlRpcCopiesTest, EveryPortTypeWritesItsStoredDocument) {
  for (const PortType* pt : registered_port_types()) {
    SCOPED_TRACE(pt->name);
    const std::string stored = ReadFile(std::string(QK_WSDL_COPIES_DIR) + "/" + pt->name + ".wsdl");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(WriteWsdl(*pt, std::string("http://localhost/cgi-bin/ecommerce_qk/soap/") + pt->name),
              stored);
  }
}

}  // namespace
}  // namespace qk::host
