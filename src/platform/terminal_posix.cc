/*
 * POSIX terminal input. Lines are read one byte at a time straight from the descriptor, and echo
 * is switched off in the termios settings, which the destructor puts back.
 */
#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace qk::platform {

bool IsTerminal(int fd) { return isatty(fd) == 1; }

std::optional<std::string> ReadInputLine(int fd) {
  std::string line;
  char c;
  for (;;) {
    // One byte at a time takes nothing past the line end, so what follows stays in the descriptor
    // for the next reader.
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input or an error ends the line, and only an empty line then becomes nullopt, so a
    // last line without LF is still returned.
    if (n <= 0) {
      if (line.empty()) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

struct EchoOff::Saved {
  termios settings;
};

EchoOff::EchoOff(int fd) : fd_(fd) {
  termios old;
  if (tcgetattr(fd, &old) != 0) return;
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // TCSAFLUSH also drops typed input not yet read. The old settings are kept only when the change
  // took, so active() tells whether echo is off.
  if (tcsetattr(fd, TCSAFLUSH, &quiet) == 0) saved_.reset(new Saved{old});
}

EchoOff::~EchoOff() {
  if (saved_) tcsetattr(fd_, TCSAFLUSH, &saved_->settings);
}

}  // namespace qk::platform
