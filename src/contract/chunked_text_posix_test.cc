#include "contract/chunked_text.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace qk {
namespace {

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// What WriteTo sends, read back from a file in memory.
std::string Written(const ChunkedText& text) {
  const int fd = memfd_create("written", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_TRUE(text.WriteTo(fd));
  std::string out(static_cast<size_t>(lseek(fd, 0, SEEK_CUR)), '\0');
  EXPECT_EQ(pread(fd, out.data(), out.size(), 0), static_cast<ssize_t>(out.size()));
  close(fd);
  return out;
}

// Every way of reading the text gives `expected`.
void ExpectText(const ChunkedText& text, const std::string& expected, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(text.size(), expected.size());
  ASSERT_EQ(text.Join(), expected);
  std::string prefix = "x";
  text.AppendTo(prefix);
  ASSERT_EQ(prefix, "x" + expected);
  ASSERT_EQ(Written(text), expected);
  // Slices across the boundaries between pieces, file and tail.
  for (size_t offset = 0; offset < expected.size(); offset += 1 + expected.size() / 7) {
    for (const size_t n : {size_t{1}, size_t{4093}, expected.size() - offset}) {
      const size_t len = std::min(n, expected.size() - offset);
      std::string slice(len, '\0');
      ASSERT_TRUE(text.Read(offset, slice.data(), len)) << offset;
      ASSERT_EQ(slice, expected.substr(offset, len)) << offset << " " << len;
    }
  }
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Appending fills pieces without ever moving one; cutting back and taking
// pieces over keep the text whole, whatever piece boundaries they cross.
// A long text keeps about the threshold in memory, whatever its length, and
// leaves no file behind: none visible while it lives, no descriptor after.
TEST(ChunkedText, LongTextGoesToAnUnnamedFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("chunked_text_" + std::to_string(getpid()));
  std::filesystem::create_directory(dir);
  const ScopedEnv tmpdir("TMPDIR", dir.string());
  const size_t descriptors = OpenDescriptors();
  {
    ChunkedText text;
    std::string expected;
    const std::string item(1500, 'i');
    while (expected.size() < 8 * ChunkedText::kSpillThreshold) {
      text.Append(item);
      expected += item;
    }
    ASSERT_TRUE(text.spilled());
    size_t in_memory = 0;
    for (const std::string& piece : text.pieces()) in_memory += piece.capacity();
    EXPECT_LE(in_memory, ChunkedText::kSpillThreshold + ChunkedText::kPieceSize);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(OpenDescriptors(), descriptors + 1);
    ExpectText(text, expected, "spilled");
    // Moved along (as an answer is), the file goes with it.
    ChunkedText moved = std::move(text);
    ExpectText(moved, expected, "moved");
    EXPECT_TRUE(text.empty());
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  try {
    ChunkedText text;
    text.Append(std::string(2 * ChunkedText::kSpillThreshold, 'x'));
    ASSERT_TRUE(text.spilled());
    throw std::runtime_error("unwound");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  std::filesystem::remove_all(dir);
}

// Random appends, cuts and takes over, with a small threshold, against a
// plain string: every boundary between memory, file and tail gets crossed.
TEST(ChunkedText, SpilledTextReadsBackEqualAcrossCutsAndTakes) {
  constexpr size_t kThreshold = 10000;
  std::mt19937 random(13);
  const auto text_of = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>('a' + random() % 26);
    return s;
  };
  const auto sized = [&] {
    const size_t sizes[] = {1, 700, 5000, ChunkedText::kPieceSize - 3, ChunkedText::kPieceSize + 5};
    return sizes[random() % 5];
  };
  ChunkedText text(kThreshold);
  std::string expected;
  int spilled_steps = 0;
  for (int step = 0; step < 120; ++step) {
    const std::string where = "step " + std::to_string(step);
    switch (random() % 5) {
      case 0:
      case 1: {
        const std::string s = text_of(sized());
        text.Append(s);
        expected += s;
        break;
      }
      case 2: {
        std::string s = text_of(sized());
        expected += s;
        text.AppendPiece(std::move(s));
        break;
      }
      case 3: {
        const size_t cut = expected.empty() ? 0 : random() % expected.size();
        text.Truncate(cut);
        expected.resize(cut);
        break;
      }
      case 4: {
        // The other text spilled or not, taken by a text spilled or not.
        ChunkedText other(kThreshold);
        std::string added;
        for (int i = 0, n = static_cast<int>(random() % 4); i < n; ++i) {
          const std::string s = text_of(sized());
          other.Append(s);
          added += s;
        }
        if (random() % 2) {
          ChunkedText taker(kThreshold);
          taker.Append(expected);
          text = std::move(taker);
        }
        text.Take(std::move(other));
        expected += added;
        EXPECT_TRUE(other.empty());
        EXPECT_EQ(other.Join(), "");
        break;
      }
    }
    ExpectText(text, expected, where);
    if (::testing::Test::HasFatalFailure()) return;
    spilled_steps += text.spilled() ? 1 : 0;
  }
  EXPECT_GT(spilled_steps, 30);
}

// No file can be made (no temporary folder): the text stays in memory, whole.
TEST(ChunkedText, WithoutATemporaryFolderTheTextStaysInMemory) {
  const ScopedEnv tmpdir("TMPDIR", "/nonexistent/qk-spill");
  ChunkedText text(1000);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const std::string s = "<item>" + std::to_string(i) + "</item>";
    text.Append(s);
    expected += s;
  }
  EXPECT_FALSE(text.spilled());
  ExpectText(text, expected, "in memory");
}

// The file fails part way (a file size limit, as a full disk would): what it
// held comes back into memory and the text stays whole; nothing is cut.
TEST(ChunkedText, AFailingFileBringsTheTextBackIntoMemory) {
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  constexpr size_t kThreshold = 10000;
  ChunkedText text(kThreshold);
  std::string expected;
  {
    rlimit limit = old_limit;
    limit.rlim_cur = 3 * ChunkedText::kPieceSize + 100;  // the third write is cut short
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (int i = 0; i < 2000; ++i) {
      const std::string s = std::to_string(i) + std::string(300, '-');
      text.Append(s);
      expected += s;
      if (i == 100) {
        EXPECT_TRUE(text.spilled());
      }
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  }
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(text.spilled());
  ExpectText(text, expected, "back in memory");
  text.Truncate(kThreshold / 2);
  expected.resize(kThreshold / 2);
  text.Append("end");
  ExpectText(text, expected + "end", "cut after");
}

}  // namespace
}  // namespace qk
