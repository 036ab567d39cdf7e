// The lane kernel on AVX-512F: sixteen nodes per vector, the lane masks in
// mask registers. Built for that instruction set alone and run only where
// the processor has it.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>

#include "gridding/lane_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

#include "gridding/avx512_lanes.h"

#include "gridding/lane_kernel_body.h"

namespace kartovan {

void sumLanesAvx512(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  sumLaneRow<Avx512Lanes>(points, nodeX, nodes, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
