#include "db/oracle/oci_session.h"

#include "db/oracle/oci_library.h"
#include "status/exceptions.h"

namespace qk::db::oracle {
namespace {

// Until the OCI statement layer lands, a session can only report whether the
// client library is there.
class OciSession : public Session {
 public:
  explicit OciSession(std::string server) : server_(std::move(server)) {}

  void Connect(const std::string&, const std::string&, const std::string&) override {
    const OciLibrary& lib = OciLibrary::Get();
    if (!lib.loaded()) throw Exception(lib.error());
    throw Exception("The Oracle backend is not available in this build; use SERVIDOR=sqlite:PATH");
  }
  void Disconnect() override {}
  bool Connected() const override { return false; }
  void SetAutoCommit(bool) override {}
  bool InTransaction() const override { return false; }
  void StartTransaction() override { NotConnected(); }
  void Commit() override {}
  void Rollback() override {}
  std::unique_ptr<Query> CreateQuery() override { NotConnected(); }

 private:
  [[noreturn]] static void NotConnected() { throw Exception("ORA-03114: not connected to ORACLE"); }
  std::string server_;
};

}  // namespace

std::unique_ptr<Session> CreateOciSession(const std::string& server) {
  return std::make_unique<OciSession>(server);
}

}  // namespace qk::db::oracle
