#include "contract/chunked_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qk {
namespace {

// Appending fills pieces without ever moving one; cutting back and taking
// pieces over keep the text whole, whatever piece boundaries they cross.
TEST(ChunkedText, AppendsCutsAndTakesOverAcrossPieces) {
  ChunkedText text;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string part = "<item>" + std::to_string(i) + "</item>";
    const char* before = text.pieces().empty() ? nullptr : text.pieces().front().data();
    text.Append(part);
    expected += part;
    if (before) {
      ASSERT_EQ(text.pieces().front().data(), before) << "a piece moved";
    }
  }
  EXPECT_GT(text.pieces().size(), 3u);
  for (const std::string& piece : text.pieces()) EXPECT_LE(piece.size(), ChunkedText::kPieceSize);
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_EQ(text.Join(), expected);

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
  EXPECT_EQ(whole.size(), 13u);
}

}  // namespace
}  // namespace qk
