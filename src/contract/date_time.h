// The wire forms of date-times: XML Schema dateTime text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"

namespace qk {

// XML Schema dateTime text -> local date-time. With "Z" or an offset the instant
// is converted to the machine's local time; without a zone it is taken as local.
// A date without time part is accepted as midnight. nullopt when not valid.
std::optional<DateTime> parse_xsd_datetime(std::string_view text);

// yyyy-mm-ddThh:nn:ss.zzz followed by the machine's current offset ("Z" at 0).
std::string format_xsd_datetime(DateTime dt);

}  // namespace qk
