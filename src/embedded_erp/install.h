// Start-up hook of the embedded ERP.
#pragma once

namespace qk::embedded_erp {

// Registers the embedded ERP's server side (logins, SQL functions, procedures)
// with the SQLite backend for the whole process. Call once at start-up,
// before the first connection.
void Install();

}  // namespace qk::embedded_erp
