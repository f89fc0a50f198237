// Standard input, output and error as file descriptors that carry bytes
// unchanged: a CGI request and its answer are binary.
#pragma once

#include <cstddef>
#include <string_view>

namespace qk::platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Makes standard input, output and error carry bytes as they are. On Windows
// they start in text mode, which writes "\r\n" for each "\n" and ends input
// at a ^Z byte; call this before anything is read or written.
void UseBinaryStandardStreams();

// Reads at most `size` bytes from `fd`: the count read, 0 at the end, -1 on
// an error. An interrupted read is retried.
long ReadSome(int fd, char* data, size_t size);

// Writes all of `data` to `fd`; false on an error.
bool WriteAll(int fd, std::string_view data);

// A pipe whose both ends carry bytes as they are (for tests): false when it
// cannot be made.
bool OpenPipe(int fds[2]);
void CloseFd(int fd);

}  // namespace qk::platform
