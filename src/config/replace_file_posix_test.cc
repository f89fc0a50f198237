/*
 * Checks the POSIX ReplaceFile on failure and on permissions: a write stopped by a file size limit
 * throws and leaves the old file and no temporary, and a replaced 0600 file stays 0600.
 */
#include "config/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "config/file_system.h"
#include "config/test_folder.h"

namespace qk::config {
namespace {

// Writes fail with EFBIG past `bytes` while it lives (root ignores file
// permissions, not this limit).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // Only the soft limit is lowered; the destructor puts the old limits and handler back.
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
    // 4096 bytes against a 64-byte limit, so the write fails.
    EXPECT_THROW(ReplaceFile(dir / "dump_", std::string(4096, 'x')), EInOutError);
  }
  EXPECT_EQ(dir.Read("dump_"), "old content\n");
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "the temporary file is removed";

  // A missing folder fails when the temporary is created.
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

}  // namespace
}  // namespace qk::config
