// Database failures carry Oracle's text "ORA-nnnnn: message" on every backend
// and are reported with the class name EOraError.
#pragma once

#include <cstdio>
#include <string>

#include "status/exceptions.h"

namespace qk::db {

class EOraError : public Exception {
 public:
  EOraError(int code, const std::string& message)
      : Exception(format(code, message)), code_(code) {}
  const char* class_name() const noexcept override { return "EOraError"; }
  int code() const noexcept { return code_; }

  static std::string format(int code, const std::string& message) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + message;
  }

 private:
  int code_;
};

}  // namespace qk::db
