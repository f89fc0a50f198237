/*
 * Tests AccessControl::Check against settings read from a temporary service folder, and tests
 * ParseBasicAuthorization on its own. Before each test the fixture writes a callers file with one
 * caller. Servico rewrites the start-up file's [SERVICO] lines, Control builds an AccessControl
 * over that folder, and Ask turns a method, path, credential and numeric peer into an
 * AccessRequest and returns its verdict. Status folds each verdict into one number, so
 * table-driven cases compare a single value. Several tests rewrite the files between calls to one
 * AccessControl and expect the next Check to see the change.
 */
#include "access/access_control.h"

#include <gtest/gtest.h>

#include <thread>

#include "access/testing/basic_header.h"
#include "config/test_folder.h"
#include "platform/net.h"
#include "platform/private_file.h"

namespace qk::host {
namespace {

using testing::BasicHeader;

// A service folder: the start-up file with a [SERVICO] section and a
// callers file with loja1/segredo.
class AccessControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CallersFile callers;
    // A low iteration count keeps each password check fast; caller_command uses
    // kCallerPasswordIterations instead.
    callers.Set("loja1", HashPassword("segredo", 10));
    dir_.Write("callers.txt", callers.Format());
  }
  void Servico(const std::string& lines) {
    // Each call replaces the whole start-up file: a [BANCO] section, then [SERVICO] with the given
    // CRLF-terminated lines, which may be empty.
    dir_.Write("Arquivo_Dados_Banco.ini", "[BANCO]\r\nSERVIDOR=x\r\n[SERVICO]\r\n" + lines);
  }
  AccessControl Control(bool callers_required = false, int free_failures = 5) {
    AccessControl::Options o;
    o.exe_dir = dir_.path();
    o.realm = "ecommerce_qk";
    o.callers_required = callers_required;
    // With free_failures failures allowed before holding back and a first delay of 1 s, a test can
    // predict when the first kWait comes and how long it is.
    o.throttle.free_failures = free_failures;
    o.throttle.first_delay = std::chrono::seconds(1);
    return AccessControl(o);
  }
  static AccessVerdict Ask(AccessControl& control, const char* method, const char* path,
                           const std::string& authorization = "", const char* from = "127.0.0.1",
                           bool waited = false) {
    // Port 0 because only the address matters; the dereference assumes `from` is numeric, and peer
    // must outlive Check because r.peer points into it.
    const platform::SocketAddress peer = *platform::SocketAddress::Numeric(from, 0);
    AccessRequest r;
    r.method = method;
    r.path = path;
    r.peer = peer.get();
    // An empty string stands for a request without an Authorization header, passed on as null.
    r.authorization = authorization.empty() ? nullptr : authorization.c_str();
    r.waited = waited;
    return control.Check(r);
  }
  static int Status(const AccessVerdict& v) {
    // -1 marks a verdict to wait, which carries no HTTP status; otherwise allowed maps to 200 and
    // a refusal to its own status.
    if (v.kind == AccessVerdict::Kind::kWait) return -1;
    return v.kind == AccessVerdict::Kind::kAllow ? 200 : v.refusal.status;
  }

  // The folder that plays the executable's directory; Control passes its path as exe_dir.
  config::TestFolder dir_;
};

// 250 addresses, 2,750 characters: 127.0.0.1 stands past the cut.
std::string LongAddressList() {
  std::string list;
  for (int i = 0; i < 250; ++i) list += "10.0.0." + std::to_string(i) + ", ";
  return list + "127.0.0.1";
}

// Each case writes its own [SERVICO] lines and asks once: 401 for a missing, wrong, unknown or
// non-Basic credential, 403 from the allow-list, 500 for unusable settings, and with
// DESCRICAO_PUBLICA only GET requests stay open.
TEST_F(AccessControlTest, RoutesNeedACallerAsTheSettingsSay) {
  const std::string good = BasicHeader("loja1:segredo");
  const std::string wrong = BasicHeader("loja1:errado");
  const struct {
    std::string servico;
    const char* method;
    const char* path;
    std::string authorization;
    int status;
  } cases[] = {
      // No callers file named: everyone, as before.
      {"", "POST", "/soap/QK_Marca", "", 200},
      {"USUARIOS=callers.txt\r\n", "POST", "/soap/QK_Marca", "", 401},
      {"USUARIOS=callers.txt\r\n", "POST", "/soap/QK_Marca", wrong, 401},
      {"USUARIOS=callers.txt\r\n", "POST", "/soap/QK_Marca", BasicHeader("loja2:segredo"), 401},
      {"USUARIOS=callers.txt\r\n", "POST", "/soap/QK_Marca", "Bearer abc", 401},
      {"USUARIOS=callers.txt\r\n", "POST", "/soap/QK_Marca", good, 200},
      {"USUARIOS=callers.txt\r\n", "GET", "/wsdl/QK_Marca", "", 401},
      {"USUARIOS=callers.txt\r\n", "GET", "/", "", 401},
      {"USUARIOS=callers.txt\r\nDESCRICAO_PUBLICA=SIM\r\n", "GET", "/wsdl/QK_Marca", "", 200},
      {"USUARIOS=callers.txt\r\nDESCRICAO_PUBLICA=sim\r\n", "GET", "/soap/QK_Marca", "", 200},
      {"USUARIOS=callers.txt\r\nDESCRICAO_PUBLICA=SIM\r\n", "POST", "/soap/QK_Marca", "", 401},
      {"USUARIOS=" + dir_ / "callers.txt" + "\r\n", "POST", "/soap/x", good, 200},
      // The allow-list comes before the credential.
      {"USUARIOS=callers.txt\r\nPERMITIR=10.0.0.0/8\r\n", "POST", "/soap/QK_Marca", good, 403},
      {"PERMITIR=127.0.0.1/32 ::1\r\n", "GET", "/", "", 200},
      // Settings that cannot be used refuse everything.
      {"USUARIOS=nao_existe.txt\r\n", "GET", "/", good, 500},
      {"PERMITIR=10.0.0.300\r\n", "GET", "/", "", 500},
      {"USUARIOS=callers.txt\r\nDESCRICAO_PUBLICA=talvez\r\n", "GET", "/", "", 500},
      {"PROXIES_CONFIAVEIS=nginx\r\n", "GET", "/", "", 500},
      // A list too long to be read whole would be read as another list.
      {"PERMITIR=" + LongAddressList() + "\r\n", "GET", "/", "", 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.servico + c.method + " " + c.path + " " + c.authorization);
    Servico(c.servico);
    AccessControl control = Control();
    const AccessVerdict v = Ask(control, c.method, c.path, c.authorization);
    EXPECT_EQ(Status(v), c.status);
    if (c.status == 200) {
      // An allowed request names the caller only when it carried the good credential; an open
      // route leaves the caller empty.
      EXPECT_EQ(v.caller, c.authorization == good ? "loja1" : "");
    }
    if (c.status == 401) {
      // Every 401 carries exactly one challenge header, built from the realm that Control sets.
      ASSERT_EQ(v.refusal.headers.size(), 1u);
      EXPECT_EQ(v.refusal.headers[0].first, "WWW-Authenticate");
      EXPECT_EQ(v.refusal.headers[0].second, "Basic realm=\"ecommerce_qk\", charset=\"UTF-8\"");
    }
  }
}

// With callers_required and no callers file named, even a GET of / from loopback gets 503; naming
// the file later in the same control's settings lets the good credential through.
TEST_F(AccessControlTest, WithoutCallersBeyondLoopbackEverythingIsRefused) {
  Servico("");
  AccessControl control = Control(/*callers_required=*/true);
  EXPECT_EQ(Status(Ask(control, "GET", "/")), 503);
  Servico("USUARIOS=callers.txt\r\n");
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/QK_Marca", BasicHeader("loja1:segredo"))), 200);
}

TEST_F(AccessControlTest, ChangesToEitherFileTakeEffectOnTheNextCall) {
  Servico("USUARIOS=callers.txt\r\n");
  AccessControl control = Control();
  const std::string good = BasicHeader("loja1:segredo");
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", good)), 200);
  // A changed password, written as `caller add` writes it.
  CallersFile changed;
  // Same low iteration count as SetUp.
  changed.Set("loja1", HashPassword("novo", 10));
  // Replaced whole, the way the caller command writes it, while the control still holds a
  // remembered good check for the old password.
  platform::ReplacePrivateFile(dir_ / "callers.txt", changed.Format());
  // The old password, accepted a moment ago, must fail now: a cached good check does not outlive
  // the file it was made against.
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", good)), 401) << "the remembered check is gone";
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", BasicHeader("loja1:novo"))), 200);
  Servico("USUARIOS=callers.txt\r\nPERMITIR=10.0.0.1\r\n");
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", BasicHeader("loja1:novo"))), 403);
}

TEST_F(AccessControlTest, RepeatedFailuresMakeTheAddressWaitButNotOthersNorKnownCallers) {
  Servico("USUARIOS=callers.txt\r\n");
  AccessControl control = Control(false, /*free_failures=*/1);  // then 1 s
  const std::string good = BasicHeader("loja1:segredo");
  const std::string wrong = BasicHeader("loja1:errado");
  // A success first, so this pair is remembered when the same address is later being held back.
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", good, "10.0.0.1")), 200);
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", wrong, "10.0.0.1")), 401);
  const AccessVerdict wait = Ask(control, "POST", "/soap/x", wrong, "10.0.0.1");
  ASSERT_EQ(wait.kind, AccessVerdict::Kind::kWait);
  EXPECT_EQ(wait.wait, std::chrono::seconds(1));
  // waited marks a request sent again after its wait; it is checked and refused as usual instead
  // of waiting again.
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", wrong, "10.0.0.1", /*waited=*/true)), 401);
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", good, "10.0.0.1")), 200)
      << "a caller already checked is not held back";
  // Another address keeps its own count, so its first failure is a plain 401.
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", wrong, "10.0.0.2")), 401);
  EXPECT_EQ(Status(Ask(control, "POST", "/soap/x", "", "10.0.0.1")), 401)
      << "asking without a credential is no guess and is not held back";
}

// Behind a proxy every shop has the proxy's address; the address the proxy
// saw, which it appends to X-Forwarded-For, is what is held back, and only
// when the peer is a proxy the settings name.
TEST_F(AccessControlTest, BehindATrustedProxyTheAddressItSawIsHeldBack) {
  Servico("USUARIOS=callers.txt\r\nPROXIES_CONFIAVEIS=127.0.0.1\r\n");
  AccessControl control = Control(false, /*free_failures=*/1);
  const std::string wrong = BasicHeader("loja1:errado");
  // Unlike Ask, this sets forwarded_for; null stands for a request without X-Forwarded-For.
  const auto ask = [&](const char* from, const char* forwarded_for) {
    const platform::SocketAddress peer = *platform::SocketAddress::Numeric(from, 0);
    AccessRequest r;
    r.method = "POST";
    r.path = "/soap/x";
    r.peer = peer.get();
    r.authorization = wrong.c_str();
    r.forwarded_for = forwarded_for;
    return Status(control.Check(r));
  };
  EXPECT_EQ(ask("127.0.0.1", "10.0.0.1"), 401);
  EXPECT_EQ(ask("127.0.0.1", "203.0.113.9, 10.0.0.1"), -1) << "10.0.0.1 waits";
  EXPECT_EQ(ask("127.0.0.1", "10.0.0.1, 10.0.0.2"), 401) << "what a client wrote comes first";
  EXPECT_EQ(ask("127.0.0.1", " 10.0.0.3 "), 401);
  EXPECT_EQ(ask("10.9.9.9", "10.0.0.4"), 401);
  EXPECT_EQ(ask("10.9.9.9", "10.0.0.5"), -1) << "a peer that is no proxy is counted itself";
  // Without the header the proxy's own address is counted, a first failure for 127.0.0.1.
  EXPECT_EQ(ask("127.0.0.1", nullptr), 401);
  EXPECT_EQ(ask("127.0.0.1", "unknown"), -1) << "no address: the proxy's own";
}

// A null name means the header must be refused. The scheme matches in any case, blanks around the
// value are allowed, the password is everything after the first ':', and a value with no ':',
// missing padding or a stray '=' is refused.
TEST(BasicAuthorizationTest, ReadsNameAndPassword) {
  const struct {
    const char* header;
    const char* name;  // null: not read
    const char* password;
  } cases[] = {
      {"Basic bG9qYTE6c2VncmVkbw==", "loja1", "segredo"},
      {"basic   bG9qYTE6c2VncmVkbw==  ", "loja1", "segredo"},
      {"Basic bG9qYTE6YTpiOmM=", "loja1", "a:b:c"},  // the password may hold ':'
      {"Basic bG9qYTE6", "loja1", ""},
      {"Basic bG9qYTE=", nullptr, nullptr},  // no ':'
      {"Basic bG9qYTE6c2VncmVkbw", nullptr, nullptr},
      {"Basic bG9q=TE6", nullptr, nullptr},
      {"Basic", nullptr, nullptr},
      {"Digest username=\"x\"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto credential = ParseBasicAuthorization(c.header);
    ASSERT_EQ(credential.has_value(), c.name != nullptr) << c.header;
    if (!c.name) continue;
    EXPECT_EQ(credential->name, c.name);
    EXPECT_EQ(credential->password, c.password);
  }
  // A request without the header yields no credential.
  EXPECT_FALSE(ParseBasicAuthorization(nullptr));
}

}  // namespace
}  // namespace qk::host
