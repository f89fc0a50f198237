// Values crossing between the caller's buffers and the stored cells, by the
// external type the caller bound or defined, as OCI converts them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "oci_sqlite.h"

namespace oci_sqlite {

struct DateParts {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  uint32_t nanos = 0;
};

// A date as the embedded ERP stores it: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS",
// optionally with a fraction.
std::optional<DateParts> ParseStoredDate(std::string_view text);
std::string StoredDateText(const DateParts& d);

// The value of one bind at execute, read from the caller's buffers.
Cell ReadBind(const BindHandle& b, const Nls& nls);

// Writes `cell` of `column` into row slot `slot` of a define. Returns true
// when the value was truncated (indicator and return code tell the caller).
// Raises Failure for a NULL without indicator (ORA-01405), a value that does
// not convert, a truncation without indicator.
bool WriteDefine(const Cell& cell, const ColumnInfo& column, const DefineHandle& d, size_t slot,
                 const Nls& nls);

// Writes a PL/SQL out value back into its bind; ORA-06502 when it does not fit.
void WriteBind(const Cell& cell, const BindHandle& b, const Nls& nls);

}  // namespace oci_sqlite
