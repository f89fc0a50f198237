// Reading what a person types: lines from a descriptor of the C library
// (0: standard input), and a password without echo.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace qk::platform {

// Whether `fd` is a terminal (a console on Windows).
bool IsTerminal(int fd);

// One line from `fd`, without its line end (LF or CRLF); nullopt at the end
// of input.
std::optional<std::string> ReadInputLine(int fd);

// While it lives, what is typed on the terminal `fd` is not shown. Nothing
// happens when `fd` is not a terminal.
class EchoOff {
 public:
  explicit EchoOff(int fd);
  ~EchoOff();  // restores the terminal as it was
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

  bool active() const { return saved_ != nullptr; }

 private:
  struct Saved;  // the terminal's settings before
  const int fd_;
  std::unique_ptr<Saved> saved_;  // null when nothing was changed
};

}  // namespace qk::platform
