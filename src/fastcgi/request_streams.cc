/*
 * Carries one FastCGI request's body, answer and log line through the FastCGI library's streams,
 * splitting each write so its length fits the library's int parameter.
 */
#include "fastcgi/request_streams.h"

#include <algorithm>
#include <climits>
#include <string>

#include "host/request_log.h"

namespace qk::fastcgi {
namespace {

// The library takes lengths as int.
constexpr size_t kMaxPut = 1u << 30;

bool Put(std::string_view data, FCGX_Stream* stream) {
  while (!data.empty()) {
    // Slices are at most 2^30 bytes, so a 3 GiB string takes three calls; a short write stops the
    // loop with false.
    const size_t n = std::min(data.size(), kMaxPut);
    if (FCGX_PutStr(data.data(), static_cast<int>(n), stream) != static_cast<int>(n)) return false;
    data.remove_prefix(n);
  }
  return true;
}

}  // namespace

long RequestStreams::Read(char* data, size_t size) {
  const int n = FCGX_GetStr(data, static_cast<int>(std::min<size_t>(size, INT_MAX)), request_.in);
  if (n > 0) return n;
  // A result of 0 or less is the end of the body, unless the stream records an error, in which
  // case it is -1.
  return FCGX_GetError(request_.in) != 0 ? -1 : 0;
}

bool RequestStreams::Write(std::string_view data) { return Put(data, request_.out); }

bool RequestStreams::Write(const ChunkedText& text) {
  if (!text.spilled()) {
    for (const std::string& piece : text.pieces())
      if (!Put(piece, request_.out)) return false;
    return true;
  }
  // Most of a long answer lies in a file: it is sent block by block, never
  // whole in memory.
  constexpr size_t kBlock = 64 * 1024;
  std::string block(kBlock, '\0');
  for (size_t at = 0; at < text.size(); at += kBlock) {
    const size_t n = std::min(kBlock, text.size() - at);
    if (!text.Read(at, block.data(), n) || !Put({block.data(), n}, request_.out)) return false;
  }
  return true;
}

void RequestStreams::Log(const host::RouteInfo& info, int status,
                         std::chrono::steady_clock::duration elapsed) {
  // The write result is ignored, and the line is flushed at once instead of staying in the
  // stream's buffer.
  Put(host::LogLine(info, status, elapsed), request_.err);
  FCGX_FFlush(request_.err);
}

}  // namespace qk::fastcgi
