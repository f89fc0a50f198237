/*
 * Keeps a growing text as string pieces in memory until an append would take it past
 * spill_threshold_, then sends further appends to a temporary SpillFile through tail_, a buffer of
 * at most kPieceSize bytes. The content is always the pieces, then the file's bytes, then the
 * tail, and Read, AppendTo, WriteTo and Truncate walk those parts in that order. When the file
 * cannot be made, or a write to it fails, memory_only_ is set, later appends stay in memory, and
 * stderr gets one line per process.
 */
#include "contract/chunked_text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/recycled.h"
#include "platform/file.h"

namespace qk {
namespace {

// The room of small pieces, and of the lists of pieces, that the thread keeps.
using SparePiece = Spare<std::string, ChunkedText, 8, 4 * ChunkedText::kFirstPieceSize>;
using SpareList = Spare<std::vector<std::string>, ChunkedText>;

// Once per process: a machine without a usable temporary folder would
// otherwise write this line for every long answer.
void LogKeptInMemory(const std::string& why) {
  static std::atomic<bool> logged{false};
  // exchange hands back the previous flag, so even among callers racing at once only the first one
  // prints.
  if (logged.exchange(true)) return;
  std::fprintf(stderr, "ecommerce_qk: long answers are kept in memory (%s)\n", why.c_str());
}

// Writes all of `data`, retrying after EINTR; a write of zero bytes counts as failure, so the loop
// cannot spin.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const int64_t n = platform::Write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Copies `size` bytes of `in` from its start to `out`: by sendfile, which
// does not bring them into this process, or through one fixed buffer where
// `out` does not take it.
bool CopyFile(int out, const SpillFile& in, uint64_t size) {
  uint64_t offset = 0;
  while (offset < size) {
    const int64_t n = platform::SendFile(out, in.fd(), &offset, static_cast<size_t>(size - offset));
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    // The buffered copy is used only when sendfile is refused before any byte went out; a later
    // failure, or a return of zero, fails the copy.
    if (n < 0 && offset == 0 && (errno == EINVAL || errno == ENOSYS)) break;
    return false;
  }
  // After a full sendfile, `offset` equals `size` and this loop does nothing; after the fallback
  // it copies from 0.
  std::string buffer(ChunkedText::kPieceSize, '\0');
  std::string error;
  for (uint64_t at = offset; at < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
    if (!in.ReadAt(at, buffer.data(), n, &error)) return false;
    if (!WriteAll(out, std::string_view(buffer.data(), n))) return false;
    at += n;
  }
  return true;
}

}  // namespace

ChunkedText::~ChunkedText() {
  GiveBackPieces();
  SpareList::Give(std::move(pieces_));
}

std::string ChunkedText::NewPiece() {
  std::string piece = SparePiece::Take();
  piece.reserve(kFirstPieceSize);
  return piece;
}

void ChunkedText::GiveBackPieces() noexcept {
  for (std::string& p : pieces_) SparePiece::Give(std::move(p));
  pieces_.clear();
}

ChunkedText& ChunkedText::operator=(ChunkedText&& other) noexcept {
  if (this != &other) {
    GiveBackPieces();
    SpareList::Give(std::move(pieces_));
    spill_threshold_ = other.spill_threshold_;
    pieces_ = std::move(other.pieces_);
    file_ = std::move(other.file_);
    tail_ = std::move(other.tail_);
    size_ = other.size_;
    memory_only_ = other.memory_only_;
    other.Clear();
  }
  return *this;
}

void ChunkedText::Append(std::string_view s) {
  if (s.empty()) return;
  // Reaching the threshold exactly still stays in memory: with a threshold of 100 and 90 bytes
  // held, appending 10 stays in memory, while appending 11 spills first, and those 11 bytes
  // already go to the file side.
  if (!spilled() && !memory_only_ && size_ + s.size() > spill_threshold_) Spill();
  if (spilled()) {
    AppendToFile(s);
  } else {
    AppendToMemory(s);
  }
}

// While in memory the string becomes a piece whole, moved rather than copied; once spilled, its
// bytes are copied to the file side.
void ChunkedText::AppendPiece(std::string&& piece) {
  if (piece.empty()) return;
  if (!spilled() && !memory_only_ && size_ + piece.size() > spill_threshold_) Spill();
  if (spilled()) {
    AppendToFile(piece);
    return;
  }
  size_ += piece.size();
  // A list with no capacity, new or given back, is taken from SpareList before the first push.
  if (pieces_.capacity() == 0) pieces_ = SpareList::Take();
  pieces_.push_back(std::move(piece));
}

void ChunkedText::Take(ChunkedText&& other) {
  if (&other == this) return;
  // Taking over the file keeps the order only when this text has no file of its own; otherwise the
  // other text's parts are appended in order, and this text may spill on the way.
  if (!spilled() && other.spilled()) {
    // Everything moves: the pieces, then the file and its tail.
    for (std::string& p : other.pieces_) pieces_.push_back(std::move(p));
    file_ = std::move(other.file_);
    tail_ = std::move(other.tail_);
    size_ += other.size_;
    other.Clear();
    return;
  }
  for (std::string& p : other.pieces_) AppendPiece(std::move(p));
  if (other.spilled()) {
    std::string buffer;
    std::string error;
    for (uint64_t at = 0; at < other.file_.size(); at += buffer.size()) {
      buffer.resize(static_cast<size_t>(std::min<uint64_t>(kPieceSize, other.file_.size() - at)));
      if (!other.file_.ReadAt(at, buffer.data(), buffer.size(), &error))
        throw std::runtime_error(error);
      Append(buffer);
    }
  }
  AppendPiece(std::move(other.tail_));
  other.Clear();
}

void ChunkedText::Truncate(size_t size) {
  if (size >= size_) return;
  if (spilled()) {
    const size_t memory = MemorySize();
    // Example: 10 bytes of pieces, 100 in the file and 30 in the tail. Truncate(120) cuts the tail
    // to 10, Truncate(50) empties the tail and cuts the file to 40, and Truncate(5) drops both and
    // trims the pieces below.
    const size_t file_end = memory + static_cast<size_t>(file_.size());
    if (size >= file_end) {
      tail_.resize(size - file_end);
      size_ = size;
      return;
    }
    tail_.clear();
    if (size >= memory) {
      file_.Truncate(size - memory);
      size_ = size;
      return;
    }
    file_.Close();
    tail_ = std::string();
    size_ = memory;
  }
  // Trims from the last piece backwards and pops emptied pieces: pieces "abc","de" cut to 2 leave
  // "ab".
  while (size_ > size) {
    std::string& last = pieces_.back();
    const size_t drop = std::min(size_ - size, last.size());
    last.resize(last.size() - drop);
    size_ -= drop;
    if (last.empty()) pieces_.pop_back();
  }
}

void ChunkedText::Clear() {
  GiveBackPieces();
  file_.Close();
  tail_ = std::string();
  size_ = 0;
  memory_only_ = false;
}

void ChunkedText::AppendTo(std::string& out) const {
  out.reserve(out.size() + size_);
  for (const std::string& p : pieces_) out += p;
  if (spilled()) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(file_.size()));
    std::string error;
    if (!file_.ReadAt(0, out.data() + at, static_cast<size_t>(file_.size()), &error)) {
      // out goes back to its size before the file's bytes; the pieces already added stay.
      out.resize(at);
      throw std::runtime_error(error);
    }
  }
  out += tail_;
}

std::string ChunkedText::Join() const {
  std::string out;
  AppendTo(out);
  return out;
}

// Returns false when offset + n runs past the end or the file read fails: for pieces "abc","de"
// with no file or tail, Read(4, buf, 1) gives 'e' and Read(4, buf, 2) returns false.
bool ChunkedText::Read(size_t offset, char* buf, size_t n) const {
  const auto copy = [&](std::string_view part) {
    if (offset >= part.size()) {
      offset -= part.size();
      return;
    }
    const size_t take = std::min(n, part.size() - offset);
    std::memcpy(buf, part.data() + offset, take);
    buf += take;
    n -= take;
    offset = 0;
  };
  for (const std::string& p : pieces_) {
    if (n == 0) return true;
    copy(p);
  }
  if (spilled() && n > 0) {
    const size_t in_file = static_cast<size_t>(file_.size());
    if (offset >= in_file) {
      offset -= in_file;
    } else {
      const size_t take = std::min(n, in_file - offset);
      std::string error;
      if (!file_.ReadAt(offset, buf, take, &error)) return false;
      buf += take;
      n -= take;
      offset = 0;
    }
  }
  if (n > 0) copy(tail_);
  return n == 0;
}

bool ChunkedText::WriteTo(int fd) const {
  for (const std::string& p : pieces_)
    if (!WriteAll(fd, p)) return false;
  if (spilled() && !CopyFile(fd, file_, file_.size())) return false;
  return WriteAll(fd, tail_);
}

void ChunkedText::AppendToMemory(std::string_view s) {
  while (!s.empty()) {
    if (pieces_.empty()) {
      if (pieces_.capacity() == 0) pieces_ = SpareList::Take();
      pieces_.push_back(NewPiece());
    } else if (pieces_.back().size() == pieces_.back().capacity()) {
      // Each new piece doubles the last one's capacity, within kFirstPieceSize and kPieceSize;
      // appends fill a piece only up to its capacity, so no piece reallocates.
      const size_t next = 2 * pieces_.back().capacity();
      pieces_.emplace_back().reserve(std::min(kPieceSize, std::max(kFirstPieceSize, next)));
    }
    std::string& last = pieces_.back();
    const size_t n = std::min(s.size(), last.capacity() - last.size());
    last.append(s.data(), n);
    s.remove_prefix(n);
    size_ += n;
  }
}

void ChunkedText::AppendToFile(std::string_view s) {
  // Small appends gather in the tail. One that would overflow it first flushes the tail to the
  // file, then stays in the tail if it is smaller than kPieceSize, or else goes straight to the
  // file.
  if (tail_.size() + s.size() <= kPieceSize) {
    tail_.append(s);
    size_ += s.size();
    return;
  }
  std::string error;
  if (file_.Append(tail_, &error)) {
    tail_.clear();
    if (s.size() < kPieceSize) {
      tail_.append(s);
      size_ += s.size();
      return;
    }
    if (file_.Append(s, &error)) {
      size_ += s.size();
      return;
    }
  }
  // If either file write fails, everything moves back to memory, including whatever the tail still
  // holds, before `s` is appended there.
  BackToMemory(error);
  AppendToMemory(s);
}

void ChunkedText::Spill() {
  std::string error;
  file_ = SpillFile::Create(&error);
  if (!file_.valid()) {
    LogKeptInMemory(error);
    memory_only_ = true;
    return;
  }
  tail_.reserve(kPieceSize);
}

void ChunkedText::BackToMemory(const std::string& why) {
  LogKeptInMemory(why);
  std::vector<std::string> read;
  std::string error;
  for (uint64_t at = 0; at < file_.size();) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPieceSize, file_.size() - at));
    std::string& piece = read.emplace_back(n, '\0');
    // A failed read throws before any piece or the tail moves, so the file stays open.
    if (!file_.ReadAt(at, piece.data(), n, &error)) throw std::runtime_error(error);
    at += n;
  }
  for (std::string& p : read) pieces_.push_back(std::move(p));
  if (!tail_.empty()) pieces_.push_back(std::move(tail_));
  tail_ = std::string();
  file_.Close();
  memory_only_ = true;
}

}  // namespace qk
