// Writing to a file descriptor for the displays.
#pragma once

#include <string_view>

namespace kartovan {

// Writes all of `bytes` to `fd`, going on after a signal; stops quietly at
// any other failure (a closed pipe, a terminal that hung up).
void writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace kartovan
