#include "host/entry.h"

namespace qk::host {
int Main(int, char**) { return 0; }
}  // namespace qk::host
