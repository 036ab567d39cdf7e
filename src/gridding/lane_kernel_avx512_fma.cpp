// The lane kernel on AVX-512F with its fused multiply-adds: sixteen nodes
// per vector, one division per point and lane (fused_quotient.h). The
// multiply-adds are written out; the compiler fuses nothing of its own
// (-ffp-contract=off). Run only where the processor has AVX-512F.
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

namespace kartovan {

namespace {

struct Avx512FmaLanes : Avx512Lanes {
  static constexpr bool kFusedQuotient = true;
  static Vec multiplyAdd(Vec a, Vec b, Vec c) { return _mm512_fmadd_ps(a, b, c); }
  static Vec negatedMultiplyAdd(Vec a, Vec b, Vec c) { return _mm512_fnmadd_ps(a, b, c); }
};

}  // namespace

}  // namespace kartovan

#include "gridding/lane_kernel_body.h"

namespace kartovan {

void sumLanesAvx512Fma(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  sumLaneRow<Avx512FmaLanes>(points, nodeX, nodes, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
