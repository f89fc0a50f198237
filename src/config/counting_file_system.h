// For tests: the real file system, counting the looks at a file's stamp and
// the reads of its text.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "config/file_system.h"

namespace qk::config {

class CountingFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::string& p) const override { return Default().FileExists(p); }
  std::optional<FileStamp> Stamp(const std::string& p) const override {
    ++stats;
    return Default().Stamp(p);
  }
  std::string ReadFile(const std::string& p) const override {
    ++reads;
    return Default().ReadFile(p);
  }
  void WriteFile(const std::string& p, const std::string& d) const override {
    Default().WriteFile(p, d);
  }
  mutable std::atomic<int> stats{0};
  mutable std::atomic<int> reads{0};
};

}  // namespace qk::config
