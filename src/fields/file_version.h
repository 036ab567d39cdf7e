// What tells one state of a file from another: equal versions of an open
// file mean the same file with the same bytes, as far as the system says
// (device, inode, size, modification and change times).
#pragma once

#include <array>
#include <cstdint>

namespace kartovan {

using FileVersion = std::array<std::uint64_t, 7>;

}  // namespace kartovan
