#include "config/replace_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "config/file_system.h"
#include "config/test_folder.h"

namespace qk::config {
namespace {

// Two writers with different content and a reader, all at once: the reader
// only ever finds one of the two files whole, and one of them is left.
TEST(ReplaceFile, ReadersSeeOneWholeFileWhileWritersRace) {
  TestFolder dir;
  const std::string a(20000, 'a'), b(30000, 'b');
  ReplaceFile(dir / "dump_", a);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string seen = FileSystem::Default().ReadFile(dir / "dump_");
      if (seen != a && seen != b) ++torn;
      // As the service reads its files: once per call, not back to back
      // (where a move over a file that is open is refused, as on Windows, a
      // reader that never lets go would hold every writer off).
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 200; ++i) FileSystem::Default().WriteFile(dir / "dump_", text);
  };
  std::thread wa(writer, a), wb(writer, b);
  wa.join();
  wb.join();
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  const std::string last = dir.Read("dump_");
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(ReplaceFile, AMissingFolderFailsAndLeavesNothing) {
  TestFolder dir;
  EXPECT_THROW(ReplaceFile(dir / "missing/dump_", "x"), EInOutError);
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace qk::config
