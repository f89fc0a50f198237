/*
 * Builds the service router over the registered port types. Each operation runs through
 * RunOperation with the shared environment, and the public address is computed from the executable
 * folder.
 */
#include "host/service.h"

#include "host/process_info.h"
#include "host/public_address.h"
#include "service/port_types.h"

namespace qk::host {

std::unique_ptr<Router> MakeServiceRouter(std::shared_ptr<const CallEnvironment> env) {
  auto router = std::make_unique<Router>(
      registered_port_types(), ServiceName(),
      [env](const Operation& op, const Args& args) { return RunOperation(op, args, *env); });
  // The lambda captures only exe_dir, so computing the address later does not need the
  // environment.
  router->SetPublicAddress([exe_dir = env->exe_dir] { return PublicAddress(exe_dir); });
  return router;
}

}  // namespace qk::host
