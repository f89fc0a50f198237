// A small port-type table for the host's unit tests, independent of the
// service's real tables: two port types sharing an operation name, one
// declared without operations, a planned operation, an enumeration
// parameter, an array result and a bare status result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contract/operation.h"

namespace qk::host::testing {

// Every operation's work run directly, without the frame: what escapes it
// reaches the dispatcher.
ResultHandle RunDirectly(const Operation& op, const Args& args);

// QK_Teste, QK_Outro, QK_Vazio in this order.
const std::vector<const PortType*>& TestPortTypes();

}  // namespace qk::host::testing
