// The held-out kernel on AVX-512F: sixteen positions per vector. Built
// for that instruction set alone and run only where the processor has it.
#if defined(__x86_64__)

#include <immintrin.h>

#include "gridding/held_out_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

#include "gridding/avx512_lanes.h"
#include "gridding/held_out_kernel_body.h"

namespace kartovan {

namespace {

// The lane kernels' operations, with the lane masks in mask registers,
// and what the held-out kernel adds: a radius test of the lanes still
// going and a masked addition, one instruction each.
struct Avx512Ops : Avx512Lanes {
  static Mask lessOrEqualWithin(Mask m, HeldOutVec a, HeldOutVec b) {
    return _mm512_mask_cmp_ps_mask(m, a, b, _CMP_LE_OQ);
  }
  static Mask equal(HeldOutMask a, std::int32_t b) {
    return _mm512_cmpeq_epi32_mask(reinterpret_cast<__m512i>(a), _mm512_set1_epi32(b));
  }
  static Mask allLanes() { return kAllLanes; }
  static HeldOutVec addWhere(HeldOutVec sum, Mask m, HeldOutVec a) { return _mm512_mask_add_ps(sum, m, sum, a); }
  static HeldOutVec choose(Mask m, HeldOutVec a, HeldOutVec b) { return select(m, a, b); }
  static HeldOutMask countWhere(HeldOutMask count, Mask m) {
    return reinterpret_cast<HeldOutMask>(countIf(reinterpret_cast<Count>(count), m));
  }
  static HeldOutMask lanesOf(Mask m) {
    return reinterpret_cast<HeldOutMask>(_mm512_maskz_mov_epi32(m, _mm512_set1_epi32(-1)));
  }
};

}  // namespace

void sumHeldOutLanesAvx512(const HeldOutKernelInput& input, const Real* positionX, const Real* positionY,
                           HeldOutLaneSums& sums) {
  sumHeldOut<Avx512Ops>(input, positionX, positionY, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
