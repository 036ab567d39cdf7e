// The lane kernel on AVX2: eight nodes per vector. Built for that
// instruction set alone (no FMA, which would change the rounding) and run
// only where the processor has it.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>

#include "gridding/lane_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "gridding/avx2_lanes.h"

#include "gridding/lane_kernel_body.h"

namespace kartovan {

void sumLanesAvx2(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  sumLaneRow<Avx2Lanes>(points, nodeX, nodes, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
