// The vector operations of the AVX-512F lane kernels. Included by a kernel's
// file inside the target region of its instruction set, after <immintrin.h>.
#pragma once

#include <cstddef>

namespace kartovan {

namespace {

struct Avx512Lanes {
  using Vec = __m512;
  using Mask = __mmask16;
  using Count = __m512i;  // per lane, 32-bit
  static constexpr std::size_t kLanes = 16;
  static constexpr bool kFusedQuotient = false;
  static constexpr Mask kAllLanes = 0xFFFF;

  static Vec load(const float* from) { return _mm512_loadu_ps(from); }
  static void store(float* to, Vec v) { _mm512_storeu_ps(to, v); }
  static Vec broadcast(float value) { return _mm512_set1_ps(value); }
  static Vec add(Vec a, Vec b) { return _mm512_add_ps(a, b); }
  static Vec sub(Vec a, Vec b) { return _mm512_sub_ps(a, b); }
  static Vec mul(Vec a, Vec b) { return _mm512_mul_ps(a, b); }
  static Vec div(Vec a, Vec b) { return _mm512_div_ps(a, b); }
  // The zero-masked form: the same instruction, without the undefined
  // source of the plain intrinsic that GCC 12 warns about.
  static Vec sqrt(Vec v) { return _mm512_maskz_sqrt_ps(kAllLanes, v); }

  static Mask noLanes() { return 0; }
  static Mask lessOrEqual(Vec a, Vec b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
  static Mask less(Vec a, Vec b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static Mask both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
  static Mask either(Mask a, Mask b) { return static_cast<Mask>(a | b); }
  static Mask without(Mask a, Mask b) { return static_cast<Mask>(a & ~b); }
  static bool none(Mask m) { return m == 0; }
  static bool any(Mask m) { return m != 0; }
  static bool all(Mask m) { return m == kAllLanes; }
  static Vec select(Mask m, Vec a, Vec b) { return _mm512_mask_blend_ps(m, b, a); }
  static Count noCount() { return _mm512_setzero_si512(); }
  static Count countIf(Count c, Mask m) { return _mm512_mask_add_epi32(c, m, c, _mm512_set1_epi32(1)); }
  static Count countAll(Count c, int n) { return _mm512_add_epi32(c, _mm512_set1_epi32(n)); }
  // Zero-masked, for the reason given at sqrt.
  static void storeCount(float* to, Count c) { _mm512_storeu_ps(to, _mm512_maskz_cvtepi32_ps(kAllLanes, c)); }
  static void storeMask(unsigned char* to, Mask m) {
    for (std::size_t i = 0; i < kLanes; ++i) to[i] = static_cast<unsigned char>((m >> i) & 1);
  }
};

}  // namespace

}  // namespace kartovan
