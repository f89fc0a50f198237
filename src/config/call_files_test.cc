#include "config/call_files.h"

#include <gtest/gtest.h>

#include <atomic>

#include "config/counting_file_system.h"
#include "config/test_folder.h"

namespace qk::config {
namespace {

std::string TextOf(const FileVersion& v) { return v.text ? *v.text : "(none)"; }

// Within one call every reader of a file sees the version the first one saw,
// for one stat; the next call sees the edit; outside a call each reading
// looks at the file.
TEST(CallFiles, OneLookPerCallAndFileAndTheEditOnTheNextCall) {
  TestFolder dir;
  const std::string a = dir / "a.ini", b = dir / "b.ini";
  const CountingFileSystem fs;
  dir.Write("a.ini", "one");
  {
    CallFiles call;
    const CallFilesScope scope(call);
    EXPECT_EQ(TextOf(ReadForCall(fs, a)), "one");
    dir.Write("a.ini", "two, longer");
    EXPECT_EQ(TextOf(ReadForCall(fs, a)), "one");
    EXPECT_EQ(TextOf(ReadForCall(fs, b)), "(none)");
    EXPECT_EQ(TextOf(ReadForCall(fs, b)), "(none)");
    EXPECT_EQ(fs.stats, 2) << "one per file";
  }
  {
    CallFiles call;
    const CallFilesScope scope(call);
    EXPECT_EQ(TextOf(ReadForCall(fs, a)), "two, longer");
  }
  fs.stats = 0;
  EXPECT_EQ(TextOf(ReadForCall(fs, a)), "two, longer");
  dir.Write("a.ini", "three");
  EXPECT_EQ(TextOf(ReadForCall(fs, a)), "three");
  EXPECT_EQ(fs.stats, 2);
}

// A server thread moves between requests: each scope makes its own call
// current, and the outer one is current again when it ends.
TEST(CallFiles, ScopesNest) {
  TestFolder dir;
  const std::string a = dir / "a.ini";
  const CountingFileSystem fs;
  dir.Write("a.ini", "one");
  CallFiles first, second;
  const CallFilesScope outer(first);
  EXPECT_EQ(TextOf(ReadForCall(fs, a)), "one");
  dir.Write("a.ini", "two, longer");
  {
    const CallFilesScope inner(second);
    EXPECT_EQ(TextOf(ReadForCall(fs, a)), "two, longer");
  }
  EXPECT_EQ(TextOf(ReadForCall(fs, a)), "one");
}

}  // namespace
}  // namespace qk::config
