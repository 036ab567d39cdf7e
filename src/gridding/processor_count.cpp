#include "gridding/processor_count.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kartovan {

std::size_t processorsAvailable() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  // A mask wider than cpu_set_t holds: the machine's count.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace kartovan
