// One line per request on standard error: time, route, port type and
// operation, the caller's name when one was authenticated, status code,
// duration, then any warnings the call met (see base/log_notes.h). Nothing
// from the request's body, the start-up file, the connection or a credential
// but the caller's name ever goes into it.
#pragma once

#include <chrono>
#include <string>

#include "contract/http_types.h"
#include "host/route_info.h"

namespace qk::host {

// "2024-05-02 14:03:11.042 soap QK_Marca.Pesquisar by loja1 200 fault 0.81 ms"
std::string FormatLogLine(std::chrono::system_clock::time_point when, const RouteInfo& info,
                          int status, double milliseconds);
// The same for a measured duration (what WriteLogLine writes).
std::string FormatLogLine(std::chrono::system_clock::time_point when, const RouteInfo& info,
                          int status, std::chrono::nanoseconds elapsed);

// The line WriteLogLine writes for the call that ends now, with the notes the
// call met (taken), ending in a newline.
std::string LogLine(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed);

// Writes the line with one write, so concurrent lines never interleave.
void WriteLogLine(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed);

}  // namespace qk::host
