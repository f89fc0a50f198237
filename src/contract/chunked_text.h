// Text kept as a list of pieces. Appending never moves what is already
// written (no doubling of one big buffer), and the pieces are handed on whole,
// to an answer and to the socket, without ever being joined.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class ChunkedText {
 public:
  // Sizes of the pieces that Append fills: small for a small text, doubling
  // up to the largest.
  static constexpr size_t kFirstPieceSize = 2 * 1024;
  static constexpr size_t kPieceSize = 64 * 1024;

  // Copies `s` into the room left in the last piece, then into new pieces.
  void Append(std::string_view s) {
    while (!s.empty()) {
      if (pieces_.empty() || pieces_.back().size() == pieces_.back().capacity()) {
        const size_t next = pieces_.empty() ? kFirstPieceSize : 2 * pieces_.back().capacity();
        pieces_.emplace_back().reserve(std::min(kPieceSize, std::max(kFirstPieceSize, next)));
      }
      std::string& last = pieces_.back();
      const size_t n = std::min(s.size(), last.capacity() - last.size());
      last.append(s.data(), n);
      s.remove_prefix(n);
      size_ += n;
    }
  }
  // Takes `piece` over as a piece of its own.
  void AppendPiece(std::string&& piece) {
    if (piece.empty()) return;
    size_ += piece.size();
    pieces_.push_back(std::move(piece));
  }
  // Takes every piece of `other` over, leaving it empty.
  void Take(ChunkedText&& other) {
    for (std::string& p : other.pieces_) pieces_.push_back(std::move(p));
    size_ += other.size_;
    other.Clear();
  }
  // Drops everything after the first `size` characters.
  void Truncate(size_t size) {
    while (size_ > size) {
      std::string& last = pieces_.back();
      const size_t drop = std::min(size_ - size, last.size());
      last.resize(last.size() - drop);
      size_ -= drop;
      if (last.empty()) pieces_.pop_back();
    }
  }
  void Clear() {
    pieces_.clear();
    size_ = 0;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::vector<std::string>& pieces() const { return pieces_; }
  std::string Join() const {
    std::string out;
    out.reserve(size_);
    for (const std::string& p : pieces_) out += p;
    return out;
  }

 private:
  std::vector<std::string> pieces_;
  size_t size_ = 0;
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
