/*
 * Returns the process-wide list of registered port types, which is always empty.
 */
#include "contract/operation.h"

namespace qk {
const std::vector<const PortType*>& registered_port_types() {
  static const std::vector<const PortType*> all;
  return all;
}
}  // namespace qk
