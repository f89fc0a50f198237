// The bind placeholders of an Oracle statement, found without a round trip.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qk::db::oracle {

// The names of the ":NAME" placeholders of `sql` (also written ": NAME"),
// upper case, each once, in order of first use. Text in quotes, q'…'
// literals and comments is skipped, and so is ":=". Quoted and numbered
// placeholders are not ours to bind and are left out.
std::vector<std::string> PlaceholderNames(std::string_view sql);

}  // namespace qk::db::oracle
