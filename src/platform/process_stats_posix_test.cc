#include "platform/process_stats.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace qk::platform {
namespace {

// The figures are this process's own: they follow what it does.
TEST(ProcessStats, FollowTheProcess) {
  const ProcessStats before = ReadProcessStats();
  ASSERT_TRUE(before.open_fds && before.cpu_seconds && before.start_time_seconds &&
              before.resident_bytes && before.virtual_bytes);

  const int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  // A fifth of a second of CPU, as the C library measures it.
  const std::clock_t until = std::clock() + CLOCKS_PER_SEC / 5;
  volatile unsigned spin = 0;
  while (std::clock() < until) spin = spin + 1;
  const ProcessStats after = ReadProcessStats();
  close(fd);

  EXPECT_EQ(*after.open_fds, *before.open_fds + 1);
  EXPECT_GE(*after.cpu_seconds - *before.cpu_seconds, 0.18);
  const double now =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Started before now, and not before the test binary could have been.
  EXPECT_LE(*after.start_time_seconds, now);
  EXPECT_GT(*after.start_time_seconds, now - 3600);
  EXPECT_EQ(*after.start_time_seconds, *before.start_time_seconds);
  EXPECT_GT(*after.resident_bytes, 1 << 20);
  EXPECT_GE(*after.virtual_bytes, *after.resident_bytes);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY) {
    EXPECT_EQ(after.max_fds, static_cast<double>(limit.rlim_cur));
  }
}

}  // namespace
}  // namespace qk::platform
