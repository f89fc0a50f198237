/*
 * Hands the embedded ERP's server extensions to the SQLite backend.
 */
#include "embedded_erp/install.h"

#include "embedded_erp/server_side.h"

namespace qk::embedded_erp {

void Install() { db::sqlite::SetServerExtensions(MakeServerExtensions()); }

}  // namespace qk::embedded_erp
