#include "host/request_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "base/log_notes.h"
#include "contract/operation.h"

namespace qk::host {
namespace {

// The lines written to standard error: a dispatched call's names as the
// table has them, a request's names made printable, the call's notes at the
// end, a long name cut; each line written whole.
TEST(RequestLogTest, WrittenLinesCarryNamesAndNotes) {
  Operation pesquisar;
  pesquisar.name = "Pesquisar";
  RouteInfo dispatched{"soap", "QK_Marca", "Pesquisar", false};
  dispatched.dispatched = &pesquisar;
  const RouteInfo hostile{"soap", "QK_Marca", "Pes quisar\nforged", true};
  RouteInfo caller{"wsdl", std::string(300, 'P'), "", false};
  caller.caller = "loja1";
  struct Case {
    const RouteInfo& info;
    int status;
    const char* note;
    std::string expected;  // after the time
  };
  const Case cases[] = {
      {dispatched, 200, nullptr, " soap QK_Marca.Pesquisar 200 1.50 ms\n"},
      {dispatched, 200, "senha expira em 3 dias",
       " soap QK_Marca.Pesquisar 200 1.50 ms (senha expira em 3 dias)\n"},
      {hostile, 200, nullptr, " soap QK_Marca.Pes?quisar?forged 200 fault 1.50 ms\n"},
      {caller, 401, nullptr, " wsdl " + std::string(80, 'P') + " by loja1 401 1.50 ms\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    if (c.note) AddLogNote(c.note);
    WriteLogLine(c.info, c.status, std::chrono::microseconds(1500));
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(pipe_fds[1]);
    std::string line(1024, '\0');
    const ssize_t n = read(pipe_fds[0], line.data(), line.size());
    close(pipe_fds[0]);
    ASSERT_GT(n, 23);
    line.resize(static_cast<size_t>(n));
    EXPECT_TRUE(std::regex_match(line.substr(0, 23),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
        << line;
    EXPECT_EQ(line.substr(23), c.expected);
  }
}

}  // namespace
}  // namespace qk::host
