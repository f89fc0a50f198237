/*
 * Makes null standard output and error handles INVALID_HANDLE_VALUE when standard input is a pipe.
 */
#include "fastcgi/manager_handles.h"

#include <windows.h>

namespace qk::fastcgi {

void PrepareManagerHandles() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  // Only a pipe on standard input marks a manager's start, and only when both output handles are
  // null are they replaced.
  if (in == nullptr || in == INVALID_HANDLE_VALUE || GetFileType(in) != FILE_TYPE_PIPE) return;
  if (GetStdHandle(STD_OUTPUT_HANDLE) != nullptr || GetStdHandle(STD_ERROR_HANDLE) != nullptr)
    return;
  SetStdHandle(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE);
  SetStdHandle(STD_ERROR_HANDLE, INVALID_HANDLE_VALUE);
}

}  // namespace qk::fastcgi
