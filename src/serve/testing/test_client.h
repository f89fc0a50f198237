// A plain TCP client for tests of serve over loopback: it connects from a
// chosen source address (any 127.x.y.z is this machine), sends bytes as it
// is told, and reads what comes within a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qk::host::testing {

class TestClient {
 public:
  TestClient(const char* source, uint16_t port);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // False when not connected or not everything was sent.
  bool Send(const std::string& bytes);
  // What arrives within `wait`, returning early once a whole HTML answer is
  // in; `closed` tells whether the server ended the connection.
  std::string Receive(std::chrono::milliseconds wait, bool* closed);

 private:
  std::intptr_t socket_;
  bool connected_ = false;
};

}  // namespace qk::host::testing
