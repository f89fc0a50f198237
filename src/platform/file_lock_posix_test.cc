#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "config/test_folder.h"
#include "platform/file_lock.h"

namespace qk::platform {
namespace {

// Someone who may write in the callers file's folder puts something else
// where the lock file goes: nothing is created or locked through it.
TEST(FileLockPosixTest, ALinkOrASpecialFileInTheLockFilesPlaceIsRefused) {
  config::TestFolder dir, elsewhere;
  elsewhere.Write("target", "kept\n");
  std::filesystem::create_symlink(elsewhere / "created", dir / "dangling.lock");
  std::filesystem::create_symlink(elsewhere / "target", dir / "link.lock");
  ASSERT_EQ(mkfifo((dir / "fifo.lock").c_str(), 0600), 0);
  for (const char* name : {"dangling.lock", "link.lock", "fifo.lock"}) {
    EXPECT_THROW(FileLock lock(dir / name), std::runtime_error) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "created"));

  { const FileLock lock(dir / "callers.txt.lock"); }
  struct stat st;
  ASSERT_EQ(lstat((dir / "callers.txt.lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
  const FileLock again(dir / "callers.txt.lock");  // an existing lock file serves again
}

}  // namespace
}  // namespace qk::platform
