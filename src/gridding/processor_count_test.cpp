#include "gridding/processor_count.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace kartovan {
namespace {

// The count follows the affinity mask, not the machine: narrowed to one
// processor it is 1, and back to the full mask it is that mask's size.
TEST(ProcessorCount, FollowsTheAffinityMask) {
  cpu_set_t original;
  CPU_ZERO(&original);
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(processorsAvailable(), static_cast<std::size_t>(CPU_COUNT(&original)));

  int first = 0;
  while (!CPU_ISSET(first, &original)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::size_t narrowed = processorsAvailable();
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(narrowed, 1u);
}

}  // namespace
}  // namespace kartovan
