// Text kept as a list of pieces. Appending never moves what is already
// written (no doubling of one big buffer), and the pieces are handed on whole,
// to an answer and to the socket, without ever being joined.
//
// A long text does not stay in memory: past kSpillThreshold characters, what
// comes next goes to an unnamed temporary file (SpillFile), so that a page of
// tens of thousands of items costs the same memory as a page of a few hundred.
// The text is then its pieces in memory, followed by the file, followed by a
// tail not yet written to the file. When no file can be made, or the file
// fails (a full disk), the text stays in, or comes back to, memory: a long
// answer never fails, nor comes out cut, for want of a file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/spill_file.h"

namespace qk {

class ChunkedText {
 public:
  // Sizes of the pieces that Append fills: small for a small text (the first
  // within what the allocator keeps at hand for each thread), doubling up to
  // the largest.
  static constexpr size_t kFirstPieceSize = 1024;
  static constexpr size_t kPieceSize = 64 * 1024;
  // Characters kept in memory before the rest goes to a file.
  static constexpr size_t kSpillThreshold = 1024 * 1024;

  explicit ChunkedText(size_t spill_threshold = kSpillThreshold)
      : spill_threshold_(spill_threshold) {}
  // A text moved from is left empty.
  ChunkedText(ChunkedText&& other) noexcept
      : spill_threshold_(other.spill_threshold_),
        pieces_(std::move(other.pieces_)),
        file_(std::move(other.file_)),
        tail_(std::move(other.tail_)),
        size_(std::exchange(other.size_, 0)),
        memory_only_(std::exchange(other.memory_only_, false)) {
    other.tail_.clear();
  }
  ChunkedText& operator=(ChunkedText&& other) noexcept;
  ~ChunkedText();

  // An empty piece with room for kFirstPieceSize characters, from the room
  // the thread keeps: the pieces of a text that ends, and its list, are
  // kept by the thread for the next small text (base/recycled.h).
  static std::string NewPiece();

  // Copies `s` after the text.
  void Append(std::string_view s);
  // Takes `piece` over as a piece of its own (copied when the text is
  // spilled to a file).
  void AppendPiece(std::string&& piece);
  // Takes all of `other` over, leaving it empty.
  void Take(ChunkedText&& other);
  // Drops everything after the first `size` characters.
  void Truncate(size_t size);
  void Clear();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // True when part of the text lies in a file: pieces() is then only its
  // beginning, and the text is read with AppendTo, Read or WriteTo.
  bool spilled() const { return file_.valid(); }
  // The pieces in memory: the whole text unless spilled().
  const std::vector<std::string>& pieces() const { return pieces_; }

  // Appends the whole text to `out`.
  void AppendTo(std::string& out) const;
  std::string Join() const;
  // Copies the `n` characters from `offset` into `buf`; false when the file
  // cannot be read.
  bool Read(size_t offset, char* buf, size_t n) const;
  // Writes the whole text to `fd` (what lies in the file without passing
  // through this process where the system allows); false on any failure.
  bool WriteTo(int fd) const;

 private:
  void AppendToMemory(std::string_view s);
  // Gives the pieces' room to the thread and leaves no piece.
  void GiveBackPieces() noexcept;
  // Writes `s` after the text in the file; on failure brings the text back
  // into memory and appends `s` there.
  void AppendToFile(std::string_view s);
  void Spill();
  void BackToMemory(const std::string& why);
  size_t MemorySize() const { return size_ - static_cast<size_t>(file_.size()) - tail_.size(); }

  size_t spill_threshold_ = kSpillThreshold;
  std::vector<std::string> pieces_;
  SpillFile file_;
  std::string tail_;  // after the file; written to it when a piece is full
  size_t size_ = 0;
  bool memory_only_ = false;  // the file failed: keep the rest in memory
};

// The items of a list answer written as they were read, ready to be sent in
// place of the list's elements ("<item>…</item>" each).
struct WrittenItems {
  // Off unless the answer is going to be written: then the query writes each
  // item here instead of keeping it in the list.
  bool enabled = false;
  size_t count = 0;
  ChunkedText text;
};

}  // namespace qk
