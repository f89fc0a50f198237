// The commands of the standalone server, `serve` and `caller`. They live in
// their own rooms (serve/, access/), which a build may leave out: it then
// links serve_commands_left_out.cc instead of serve_commands.cc, and both
// commands answer that they are not part of the build.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

namespace qk::host {

class ServeCommands {
 public:
  virtual ~ServeCommands() = default;
  // The exit code of the command the command line chose, when it is one of
  // these; nullopt otherwise.
  virtual std::optional<int> Run() = 0;
};

// Adds `serve` and `caller` to `app`, before it parses.
std::unique_ptr<ServeCommands> AddServeCommands(CLI::App& app);

}  // namespace qk::host
