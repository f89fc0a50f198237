// `ecommerce_qk caller add|remove|list`: keeps the callers file that the
// start-up file beside the executable names ([SERVICO] USUARIOS=). `add`
// adds a caller or changes its password; the password is read from standard
// input (never from the command line), without echo when it is a terminal.
// The file is replaced whole, readable by its owner only
// (platform/private_file.h), so a running `serve` sees the change on its next
// call.
#pragma once

#include <string>

namespace qk::host {

struct CallerCommand {
  enum class Action { kAdd, kRemove, kList };
  Action action = Action::kList;
  std::string name;
};

// Messages on standard error, the list on standard output; the exit code.
int RunCallerCommand(const CallerCommand& command, const std::string& exe_dir, int in_fd);

}  // namespace qk::host
