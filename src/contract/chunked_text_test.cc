/*
 * Tests ChunkedText through its public calls, checking each result against a plain string built
 * alongside it. The first test stays under the default threshold, so all the text remains in
 * memory as pieces. The second uses a 4096-character threshold so the text goes on in a file, then
 * cuts it, appends to it and writes it out whole.
 */
#include "contract/chunked_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"

namespace qk {
namespace {

TEST(ChunkedText, AppendsCutsAndTakesOverAcrossPieces) {
  ChunkedText text;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string part = "<item>" + std::to_string(i) + "</item>";
    // The first piece's address before appending; if Append reallocated that piece, the address
    // would change and the check below would fail.
    const char* before = text.pieces().empty() ? nullptr : text.pieces().front().data();
    text.Append(part);
    expected += part;
    if (before) {
      ASSERT_EQ(text.pieces().front().data(), before) << "a piece moved";
    }
  }
  EXPECT_FALSE(text.spilled());
  EXPECT_GT(text.pieces().size(), 3u);
  for (const std::string& piece : text.pieces()) EXPECT_LE(piece.size(), ChunkedText::kPieceSize);
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_EQ(text.Join(), expected);

  // Cuts shrink step by step to zero, passing kPieceSize (65536) and values either side, so they
  // land at different places among the pieces.
  const size_t cuts[] = {expected.size(), expected.size() - 1, 70000, 65536, 2048, 1, 0};
  for (const size_t cut : cuts) {
    text.Truncate(cut);
    expected.resize(cut);
    EXPECT_EQ(text.Join(), expected) << cut;
    EXPECT_EQ(text.size(), cut);
  }
  text.Append("abc");
  ChunkedText whole;
  whole.AppendPiece("head|");
  whole.Take(std::move(text));
  whole.AppendPiece("|tail");
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(whole.Join(), "head|abc|tail");
  // "head|" (5) + "abc" (3) + "|tail" (5) = 13.
  EXPECT_EQ(whole.size(), 13u);
}

// Past its threshold a text goes on in an unnamed file: it reads back, cuts
// and writes out whole, across the boundary between memory and file.
TEST(ChunkedText, SpilledTextReadsCutsAndWritesWhole) {
  ChunkedText text(4096);
  std::string expected;
  // Each item is at least 14 characters, so about 300000 characters is far past the 4096
  // threshold.
  for (int i = 0; expected.size() < 300000; ++i) {
    const std::string part = "<item>" + std::to_string(i) + "</item>";
    text.Append(part);
    expected += part;
  }
  ASSERT_TRUE(text.spilled());
  EXPECT_EQ(text.Join(), expected);

  for (const size_t cut : {expected.size() - 7, size_t{200001}, size_t{5000}}) {
    text.Truncate(cut);
    expected.resize(cut);
    EXPECT_EQ(text.Join(), expected) << cut;
  }
  text.Append("tail");
  expected += "tail";

  std::string error;
  const int fd = platform::CreateTemporaryFile(&error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(text.WriteTo(fd));
  // One spare byte: if the file held more than expected, got would exceed expected.size().
  std::string out(expected.size() + 1, '\0');
  const int64_t got = platform::ReadAt(fd, out.data(), out.size(), 0);
  platform::Close(fd);
  ASSERT_EQ(got, static_cast<int64_t>(expected.size()));
  out.resize(expected.size());
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace qk
