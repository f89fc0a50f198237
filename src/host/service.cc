#include "host/service.h"

#include "host/process_info.h"
#include "service/port_types.h"

namespace qk::host {

std::unique_ptr<Router> MakeServiceRouter(std::shared_ptr<const CallEnvironment> env) {
  return std::make_unique<Router>(
      registered_port_types(), ServiceName(),
      [env = std::move(env)](const Operation& op, const Args& args) {
        return RunOperation(op, args, *env);
      });
}

}  // namespace qk::host
