// The service as this process runs it: the registered port types behind the
// router, each operation run in the operation frame with the executable's
// folder as its environment.
#pragma once

#include <memory>

#include "host/operation_frame.h"
#include "host/router.h"

namespace qk::host {

// `env` is shared by every call the router runs.
std::unique_ptr<Router> MakeServiceRouter(std::shared_ptr<const CallEnvironment> env);

}  // namespace qk::host
