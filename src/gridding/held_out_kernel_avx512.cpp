// The held-out kernel on AVX-512F: one vector per sixteen positions. Built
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

#include "gridding/held_out_kernel_body.h"

namespace kartovan {

namespace {

// The lane masks in mask registers: a masked addition in one instruction.
struct Avx512Ops {
  using Mask = __mmask16;
  static __m512 in(HeldOutVec v) { return reinterpret_cast<__m512>(v); }
  static HeldOutVec out(__m512 v) { return reinterpret_cast<HeldOutVec>(v); }

  // The zero-masked form, without the undefined source GCC 12 warns about.
  static HeldOutVec sqrt(HeldOutVec v) { return out(_mm512_maskz_sqrt_ps(0xFFFF, in(v))); }
  static Mask lessOrEqual(HeldOutVec a, HeldOutVec b) { return _mm512_cmp_ps_mask(in(a), in(b), _CMP_LE_OQ); }
  static Mask lessOrEqualWithin(Mask m, HeldOutVec a, HeldOutVec b) {
    return _mm512_mask_cmp_ps_mask(m, in(a), in(b), _CMP_LE_OQ);
  }
  static Mask less(HeldOutVec a, HeldOutVec b) { return _mm512_cmp_ps_mask(in(a), in(b), _CMP_LT_OQ); }
  static Mask equal(HeldOutMask a, std::int32_t b) {
    return _mm512_cmpeq_epi32_mask(reinterpret_cast<__m512i>(a), _mm512_set1_epi32(b));
  }
  static Mask both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
  static Mask either(Mask a, Mask b) { return static_cast<Mask>(a | b); }
  static Mask without(Mask a, Mask b) { return static_cast<Mask>(a & ~b); }
  static Mask noLanes() { return 0; }
  static Mask allLanes() { return 0xFFFF; }
  static bool any(Mask m) { return m != 0; }
  static HeldOutVec addWhere(HeldOutVec sum, Mask m, HeldOutVec a) {
    return out(_mm512_mask_add_ps(in(sum), m, in(sum), in(a)));
  }
  static HeldOutVec choose(Mask m, HeldOutVec a, HeldOutVec b) { return out(_mm512_mask_blend_ps(m, in(b), in(a))); }
  static HeldOutMask countWhere(HeldOutMask count, Mask m) {
    const auto c = reinterpret_cast<__m512i>(count);
    return reinterpret_cast<HeldOutMask>(_mm512_mask_add_epi32(c, m, c, _mm512_set1_epi32(1)));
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
