/*
 * Windows terminal input over the C runtime's descriptors. The console handle behind a descriptor
 * comes from _get_osfhandle, lines are read byte by byte, and echo is switched off through the
 * console mode.
 */
#include "platform/terminal.h"

#include <io.h>
#include <windows.h>

namespace qk::platform {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

bool IsTerminal(int fd) {
  DWORD mode = 0;
  // _isatty is true for any character device, so GetConsoleMode must also succeed for the
  // descriptor to count as a console.
  return _isatty(fd) && GetConsoleMode(HandleOf(fd), &mode);
}

std::optional<std::string> ReadInputLine(int fd) {
  std::string line;
  char c;
  for (;;) {
    // A failing read and the end of the file both end the line; an empty line at that point
    // becomes nullopt.
    if (_read(fd, &c, 1) != 1) {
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
  DWORD mode;
};

EchoOff::EchoOff(int fd) : fd_(fd) {
  DWORD mode = 0;
  if (!GetConsoleMode(HandleOf(fd), &mode)) return;
  // When the descriptor is no console, GetConsoleMode fails and nothing changes; the mode is saved
  // only when SetConsoleMode succeeds.
  if (SetConsoleMode(HandleOf(fd), mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)))
    saved_.reset(new Saved{mode});
}

EchoOff::~EchoOff() {
  if (saved_) SetConsoleMode(HandleOf(fd_), saved_->mode);
}

}  // namespace qk::platform
