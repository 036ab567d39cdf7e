// Writing to a file descriptor for the displays.
#pragma once

#include <string_view>

namespace kartovan {

// Writes all of `bytes` to `fd`; stops quietly at any failure (a closed
// pipe, a terminal that hung up). Once an interrupt signal is recorded it
// no longer waits for a reader: a write that would block is dropped.
void writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace kartovan
