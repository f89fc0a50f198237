#include "config/file_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "config/counting_file_system.h"
#include "config/parametros_iniciais.h"
#include "config/test_folder.h"

namespace qk::config {
namespace {

// (To the nanosecond where the system keeps it, to the second elsewhere.)
void SetMtime(const std::string& path, int64_t mtime_ns) {
  const std::chrono::sys_time<std::chrono::nanoseconds> when{std::chrono::nanoseconds(mtime_ns)};
  std::error_code error;
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when), error);
  ASSERT_FALSE(error) << error.message();
}

// Long enough that two reads right after a write fall within it on a busy
// machine (and under Wine).
constexpr auto kSettle = std::chrono::milliseconds(250);

// An unchanged file is read again only until its stamp has settled, then
// never; every kind of edit is seen on the next reading, even one that keeps
// the size and puts the old modification time back.
TEST(FileCache, ReadsAgainOnlyWhenTheFileChanged) {
  TestFolder dir;
  const std::string path = dir / "a.ini";
  const CountingFileSystem fs;
  FileCache cache(std::chrono::nanoseconds(kSettle).count());
  const auto read = [&] { return *cache.Read(fs, path, *fs.Stamp(path)); };

  dir.Write("a.ini", "one");
  EXPECT_EQ(read(), "one");
  EXPECT_EQ(read(), "one");
  EXPECT_EQ(fs.reads, 2) << "a file changed just now is read on every call";
  std::this_thread::sleep_for(2 * kSettle);
  read();
  EXPECT_EQ(read(), "one");
  EXPECT_EQ(read(), "one");
  EXPECT_EQ(fs.reads, 3) << "a settled file is read once";

  const int64_t old_mtime = fs.Stamp(path)->mtime_ns;
  const struct {
    const char* what;
    std::function<void()> edit;
    const char* expected;
  } edits[] = {
      {"same size, old modification time put back",
       [&] {
         dir.Write("a.ini", "two");
         SetMtime(path, old_mtime);
       },
       "two"},
      {"replaced by another file of the same size and time",
       [&] {
         dir.Write("b.ini", "six");
         SetMtime(dir / "b.ini", old_mtime);
         std::filesystem::rename(dir / "b.ini", path);
       },
       "six"},
      {"edited twice at once, same size", [&] { dir.Write("a.ini", "ten"); }, "ten"},
      {"", [&] { dir.Write("a.ini", "one"); }, "one"},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    std::this_thread::sleep_for(2 * kSettle);
    read();  // settled on the version before the edit
    e.edit();
    EXPECT_EQ(read(), e.expected);
  }
}

// Through the start-up parameters: an edit takes effect on the next call, and
// a file that goes away is code 1 again.
TEST(FileCache, StartUpFileEditsTakeEffectOnTheNextCall) {
  TestFolder dir;
  const auto servidor = [&] {
    TParametrosIniciais p(dir.path());
    p.Carregar();
    return p.Servidor();
  };
  for (const char* value : {"one", "two", "six"}) {
    dir.Write(kArquivoDadosBanco, std::string("[BANCO]\nSERVIDOR=") + value + "\n");
    EXPECT_EQ(servidor(), value);
  }
  std::remove((dir / kArquivoDadosBanco).c_str());
  EXPECT_THROW(servidor(), EArquivoInicializacaoNaoExiste);
}

}  // namespace
}  // namespace qk::config
