// The Oracle client library (libclntsh on POSIX, oci.dll on Windows), loaded
// once per process at run time.
#pragma once

#include <string>

namespace qk::db::oracle {

class OciLibrary {
 public:
  // The process-wide library, loaded on first use. Never unloaded: OCI
  // handles may live until the process ends.
  static const OciLibrary& Get();

  bool loaded() const { return handle_ != nullptr; }
  // Why the library could not be loaded: the names and folders tried and the
  // loader's text for the first attempt.
  const std::string& error() const { return error_; }
  // A symbol of the library, or nullptr.
  void* Symbol(const char* name) const;

  OciLibrary(const OciLibrary&) = delete;
  OciLibrary& operator=(const OciLibrary&) = delete;

 private:
  OciLibrary();
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace qk::db::oracle
