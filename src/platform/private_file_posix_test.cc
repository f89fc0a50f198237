/*
 * Checks that replacing a file its group and others could read leaves it at mode 0600.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "config/test_folder.h"
#include "platform/private_file.h"

namespace qk::platform {
namespace {

TEST(PrivateFilePosixTest, OnlyTheOwnerMayReadOrWriteEvenWhenTheOldFileWasOpen) {
  config::TestFolder dir;
  dir.Write("callers", "old\n");
  chmod((dir / "callers").c_str(), 0644);
  ReplacePrivateFile(dir / "callers", "new\n");
  struct stat st;
  ASSERT_EQ(stat((dir / "callers").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace qk::platform
