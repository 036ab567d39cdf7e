// How many processors this process may run on: the CPU affinity mask, which
// `taskset` and container limits narrow, rather than the machine's count.
#pragma once

#include <cstddef>

namespace kartovan {

// At least 1.
std::size_t processorsAvailable();

}  // namespace kartovan
