// The lane kernel on AVX2 with FMA: eight nodes per vector, one division per
// point and lane (fused_quotient.h). The fused multiply-adds are written
// out; the compiler fuses nothing of its own (-ffp-contract=off). Run only
// where the processor has both.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstddef>

#include "gridding/lane_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "gridding/avx2_lanes.h"

namespace kartovan {

namespace {

struct Avx2FmaLanes : Avx2Lanes {
  static constexpr bool kFusedQuotient = true;
  static Vec multiplyAdd(Vec a, Vec b, Vec c) { return _mm256_fmadd_ps(a, b, c); }
  static Vec negatedMultiplyAdd(Vec a, Vec b, Vec c) { return _mm256_fnmadd_ps(a, b, c); }
};

}  // namespace

}  // namespace kartovan

#include "gridding/lane_kernel_body.h"

namespace kartovan {

void sumLanesAvx2Fma(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  sumLaneRow<Avx2FmaLanes>(points, nodeX, nodes, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
