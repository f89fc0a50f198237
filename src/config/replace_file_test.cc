#include "config/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "config/file_system.h"
#include "config/test_folder.h"

namespace qk::config {
namespace {

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// Writes fail with EFBIG past `bytes` while it lives (root ignores file
// permissions, not this limit).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAsItWas) {
  TestFolder dir;
  dir.Write("dump_", "old content\n");
  {
    FileSizeLimit limit(64);
    EXPECT_THROW(ReplaceFile(dir / "dump_", std::string(4096, 'x')), EInOutError);
  }
  EXPECT_EQ(dir.Read("dump_"), "old content\n");
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "the temporary file is removed";

  EXPECT_THROW(ReplaceFile(dir / "missing/dump_", "x"), EInOutError);
  ReplaceFile(dir / "dump_", "new");
  EXPECT_EQ(dir.Read("dump_"), "new");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(ReplaceFile, KeepsTheOldFilesPermissions) {
  TestFolder dir;
  dir.Write("Arquivo_Dados_Banco.ini", "[BANCO]\r\nSENHA=x\r\n");
  ::chmod((dir / "Arquivo_Dados_Banco.ini").c_str(), 0600);
  ReplaceFile(dir / "Arquivo_Dados_Banco.ini", "[BANCO]\r\nSENHA=y\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Arquivo_Dados_Banco.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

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
      const std::string seen = dir.Read("dump_");
      if (seen != a && seen != b) ++torn;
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

}  // namespace
}  // namespace qk::config
