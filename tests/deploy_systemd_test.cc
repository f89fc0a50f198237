// deploy/systemd/ecommerce_qk.service passes `systemd-analyze verify` (every
// key known, the command runnable) with its executable path pointed at the
// executable under test.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/service.h"
#include "support/web_server.h"

namespace qk {
namespace {

constexpr const char kSystemdAnalyze[] = "/usr/bin/systemd-analyze";
constexpr const char kInstalledExe[] = "/opt/ecommerce_qk/ecommerce_qk";

TEST(DeploySystemd, UnitVerifies) {
  QK_SKIP_ON_WINDOWS_BUILD("the systemd unit is the Linux deployment");
  if (access(kSystemdAnalyze, X_OK) != 0)
    GTEST_SKIP() << kSystemdAnalyze << " is not installed: the unit file is not verified";
  const std::string unit =
      testing::ReadFile(testing::RepoPath("deploy/systemd/ecommerce_qk.service"));
  const testing::TempFolder folder("qk_systemd");
  const std::string file =
      folder.Write("ecommerce_qk.service",
                   testing::ReplaceAll(unit, kInstalledExe, testing::ExecutableUnderTest()));
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  const testing::ProcessResult r =
      testing::Run({kSystemdAnalyze, "verify", "--man=no", file}, options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Unknown keys and bad values are only warnings: none is allowed.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace qk
