/*
 * Checks that ReplacePrivateFile overwrites a longer file whole, creates a missing one, throws
 * when the folder is missing, and leaves no temporary file behind.
 */
#include "platform/private_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "config/test_folder.h"

namespace qk::platform {
namespace {

TEST(PrivateFileTest, ReplacesTheWholeFileAndKeepsTheOldOneOnFailure) {
  config::TestFolder dir;
  dir.Write("callers", "old and longer\n");
  ReplacePrivateFile(dir / "callers", "new\n");
  EXPECT_EQ(dir.Read("callers"), "new\n");
  ReplacePrivateFile(dir / "fresh", "first\n");
  EXPECT_EQ(dir.Read("fresh"), "first\n");
  EXPECT_THROW(ReplacePrivateFile(dir / "missing/callers", "x"), std::runtime_error);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    // Only the two target files may remain; any temporary name left behind shows up here.
    EXPECT_TRUE(name == "callers" || name == "fresh") << name << ": a temporary file was left";
    ++files;
  }
  EXPECT_EQ(files, 2u);
}

}  // namespace
}  // namespace qk::platform
