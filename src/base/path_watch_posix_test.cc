/*
 * Checks that PathWatch answers a path's stat and identity exactly as a fresh ::stat does. It
 * compares before and after each way the named file can change, and again after a further write
 * that only a watch set up anew would notice. Describe renders each answer as one string, so a
 * single comparison covers device, inode, type, size and both times, or the errno of a failure.
 * The parameterized suite builds one TestFolder per change. A second test covers paths the watch
 * does not follow and a watch never enabled, whose answers must still be plain stats.
 */
#include "base/path_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "config/test_folder.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using config::TestFolder;

// What stat says, in a form that compares whole.
std::string Describe(int rc, const platform::FileInfo& st) {
  // Reads errno, so it must run right after the failing call, with nothing in between that could
  // set errno again.
  if (rc != 0) return "error " + std::to_string(errno);
  return std::to_string(st.device) + ":" + std::to_string(st.inode) + " regular " +
         std::to_string(st.regular) + " size " + std::to_string(st.size) + " mtime " +
         std::to_string(st.mtime_ns) + " ctime " + std::to_string(st.ctime_ns);
}

std::string Asked(PathWatch& watch, const std::string& path) {
  platform::FileInfo st;
  const int rc = watch.Stat(path, &st);
  return Describe(rc, st);
}

// The reference answer: a direct ::stat copied field by field into FileInfo, with times as whole
// nanoseconds (tv_sec 1000, tv_nsec 7 gives 1000000000007).
std::string Fresh(const std::string& path) {
  // Zero-initialized so the copies below read defined values even when stat fails; Describe then
  // reports only the error.
  struct stat st {};
  const int rc = ::stat(path.c_str(), &st);
  constexpr int64_t kNs = 1000000000;
  platform::FileInfo info;
  info.regular = S_ISREG(st.st_mode);
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.size = st.st_size;
  info.mtime_ns = st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec;
  info.ctime_ns = st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec;
  return Describe(rc, info);
}

std::string IdentityOf(PathWatch& watch, const std::string& path) {
  const auto id = watch.Identity(path);
  // Formatted as device:inode, or "none", to compare directly with FreshIdentity.
  return id ? std::to_string(id->first) + ":" + std::to_string(id->second) : "none";
}

std::string FreshIdentity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

void Put(const std::string& path, const std::string& text) {
  // Truncates, so the file holds exactly `text` afterwards.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Replaces `path` by a new file, as editors and deployments do.
void PutByRename(const std::string& path, const std::string& text) {
  // Renaming over `path` makes it name a different inode than before the change.
  Put(path + ".new", text);
  fs::rename(path + ".new", path);
}

// Points the symbolic link `link` at `target` in one step.
void Repoint(const std::string& link, const std::string& target) {
  // Renaming the new link over the old one changes what `link` resolves to without a moment where
  // it is missing.
  fs::create_symlink(target, link + ".new");
  fs::rename(link + ".new", link);
}

// One case: `what` names it in test names and failure messages, `setup` builds the folder before
// the watch exists, `asked` is the path whose answers are compared, and `change` alters what that
// path names.
struct Change {
  const char* what;
  std::function<void(const TestFolder&)> setup;  // before the first question
  std::string asked;                             // relative to the folder
  std::function<void(const TestFolder&)> change;
};

// Every way the file a path names can change; after each, the watch must
// answer what a fresh stat answers.
const Change kChanges[] = {
    {"appended", [](const TestFolder& t) { Put(t / "f", "a"); }, "f",
     [](const TestFolder& t) { std::ofstream(t / "f", std::ios::app) << "more"; }},
    {"truncated", [](const TestFolder& t) { Put(t / "f", "abc"); }, "f",
     [](const TestFolder& t) { ASSERT_EQ(truncate((t / "f").c_str(), 1), 0); }},
    {"touched", [](const TestFolder& t) { Put(t / "f", "a"); }, "f",
     [](const TestFolder& t) {
       // Access time becomes 1000 s + 5 ns and modification time 1000 s + 7 ns; flags 0 follows
       // links, and the size stays the same, so only the times differ.
       const struct timespec times[2] = {{1000, 5}, {1000, 7}};
       ASSERT_EQ(utimensat(AT_FDCWD, (t / "f").c_str(), times, 0), 0);
     }},
    {"chmod'ed", [](const TestFolder& t) { Put(t / "f", "a"); }, "f",
     [](const TestFolder& t) { ASSERT_EQ(chmod((t / "f").c_str(), 0600), 0); }},
    {"replaced by rename", [](const TestFolder& t) { Put(t / "f", "a"); }, "f",
     [](const TestFolder& t) { PutByRename(t / "f", "b"); }},
    {"deleted", [](const TestFolder& t) { Put(t / "f", "a"); }, "f",
     [](const TestFolder& t) { fs::remove(t / "f"); }},
    {"created", [](const TestFolder&) {}, "f", [](const TestFolder& t) { Put(t / "f", "a"); }},
    {"created in a folder created later", [](const TestFolder&) {}, "d/e/f",
     [](const TestFolder& t) {
       fs::create_directories(t / "d/e");
       Put(t / "d/e/f", "a");
     }},
    {"its folder moved away and another put in its place",
     [](const TestFolder& t) {
       fs::create_directory(t / "d");
       Put(t / "d/f", "a");
     },
     "d/f",
     [](const TestFolder& t) {
       // The path now resolves through a new folder to a new file of another size, while the old
       // file still exists under old/.
       fs::rename(t / "d", t / "old");
       fs::create_directory(t / "d");
       Put(t / "d/f", "bb");
     }},
    {"edited through another hard link",
     [](const TestFolder& t) {
       fs::create_directory(t / "d");
       Put(t / "f", "a");
       // Two names for one inode: writing through d/g changes what f names without touching the
       // path f.
       fs::create_hard_link(t / "f", t / "d/g");
     },
     "f", [](const TestFolder& t) { std::ofstream(t / "d/g", std::ios::app) << "more"; }},
    {"a linked folder repointed (a release switch)",
     [](const TestFolder& t) {
       fs::create_directories(t / "r1");
       fs::create_directories(t / "r2");
       Put(t / "r1/f", "a");
       Put(t / "r2/f", "bb");
       fs::create_symlink("r1", t / "current");
     },
     "current/f", [](const TestFolder& t) { Repoint(t / "current", "r2"); }},
    {"a linked file repointed",
     [](const TestFolder& t) {
       Put(t / "a", "a");
       Put(t / "b", "bb");
       fs::create_symlink(t / "a", t / "f");
     },
     "f", [](const TestFolder& t) { Repoint(t / "f", "b"); }},
    {"the target of a link edited",
     [](const TestFolder& t) {
       fs::create_directory(t / "d");
       Put(t / "d/a", "a");
       fs::create_symlink("d/a", t / "f");
     },
     "f", [](const TestFolder& t) { std::ofstream(t / "d/a", std::ios::app) << "more"; }},
    {"a mounted configuration updated (links through a swapped ..data)",
     [](const TestFolder& t) {
       fs::create_directory(t / "..v1");
       fs::create_directory(t / "..v2");
       Put(t / "..v1/f", "a");
       Put(t / "..v2/f", "bb");
       fs::create_symlink("..v1", t / "..data");
       fs::create_symlink("..data/f", t / "g");
     },
     "g", [](const TestFolder& t) { Repoint(t / "..data", "..v2"); }},
    {"reached through .. after the folder moved",
     [](const TestFolder& t) {
       fs::create_directories(t / "a/b");
       Put(t / "a/f", "a");
     },
     "a/b/../f",
     [](const TestFolder& t) {
       fs::rename(t / "a", t / "old");
       fs::create_directories(t / "a/b");
       Put(t / "a/f", "bb");
     }},
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class PathWatchChanges : public ::testing::TestWithParam<Change> {};

TEST_P(PathWatchChanges, AnswerWhatStatAnswersAfterTheChange) {
  const Change& c = GetParam();
  TestFolder t;
  c.setup(t);
  PathWatch watch;
  ASSERT_TRUE(watch.Enable());
  const std::string path = t / c.asked;
  // The skip applies only when the file already exists, so cases that start without it always run.
  if (fs::exists(path) && !watch.Watched(path)) {
    GTEST_SKIP() << "the temporary folder's file system is not followed by notifications";
  }
  EXPECT_EQ(Asked(watch, path), Fresh(path));
  // The second question may be answered from what the watch kept, and must still match.
  EXPECT_EQ(Asked(watch, path), Fresh(path));  // kept
  const std::string identity = IdentityOf(watch, path);
  EXPECT_EQ(identity, FreshIdentity(path));
  c.change(t);
  EXPECT_EQ(Asked(watch, path), Fresh(path)) << c.what;
  EXPECT_EQ(IdentityOf(watch, path), FreshIdentity(path)) << c.what;
  // And again: the watch set up anew after the change follows the next one.
  if (fs::exists(path)) {
    // This write follows the change, so matching afterwards needs a watch on the file and folders
    // the path names now.
    std::ofstream(path, std::ios::app) << "x";
  } else {
    Put(path, "x");
  }
  EXPECT_EQ(Asked(watch, path), Fresh(path)) << c.what << ", then written";
}

INSTANTIATE_TEST_SUITE_P(Each, PathWatchChanges, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                           // Test names may hold only letters, digits and underscores; keeping the
                           // alphanumerics turns "chmod'ed" into "chmoded".
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST(PathWatch, PathsItCannotFollowAreStatedEveryTime) {
  PathWatch watch;
  ASSERT_TRUE(watch.Enable());
  // Relative paths and file systems whose changes come from elsewhere.
  EXPECT_FALSE(watch.Watched("relative/file"));
  EXPECT_FALSE(watch.Watched("/proc/self/status"));
  // Only the first five characters are compared, the start of the device number or of "error", so
  // the other fields take no part.
  EXPECT_EQ(Asked(watch, "/proc/self/status").substr(0, 5),
            Fresh("/proc/self/status").substr(0, 5));
  // Off: a plain stat.
  PathWatch off;
  // A watch never enabled follows nothing, and its Stat must equal a plain stat.
  EXPECT_FALSE(off.Watched("/"));
  TestFolder t;
  Put(t / "f", "a");
  EXPECT_EQ(Asked(off, t / "f"), Fresh(t / "f"));
}

}  // namespace
}  // namespace qk
