#include "host/operation_frame.h"

#include "status/exceptions.h"
#include "status/gerenciador_execao.h"

namespace qk::host {

// Placeholder until the connection exists: every call answers the failure in
// its status record.
ResultHandle RunOperation(const Operation& op, const Args& args, const CallEnvironment&) {
  ResultHandle h = op.create_result(nullptr);
  try {
    if (op.check) op.check(args);
    throw Exception("Database access is not available yet");
  } catch (...) {
    TGerenciadorExecaoBase(h.status).TratarExecao(std::current_exception());
  }
  return h;
}

}  // namespace qk::host
