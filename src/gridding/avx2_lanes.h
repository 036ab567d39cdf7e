// The vector operations of the AVX2 lane kernels. Included by a kernel's
// file inside the target region of its instruction set, after <immintrin.h>.
#pragma once

#include <cstddef>

namespace kartovan {

namespace {

// Wraps AVX2 intrinsics on 8 floats at a time under names that a kernel template can use without
// knowing the vector width. Comparisons yield masks that are themselves vectors, each lane all
// ones or all zeros, and these drive the selecting, the counting and the lane tests. Counts stay
// 32-bit integers until they are stored as floats.
struct Avx2Lanes {
  using Vec = __m256;
  using Mask = __m256;
  using Count = __m256i;  // per lane, 32-bit
  static constexpr std::size_t kLanes = 8;
  static constexpr bool kFusedQuotient = false;
  static constexpr int kAllLanes = 0xFF;

  static Vec load(const float* from) { return _mm256_loadu_ps(from); }
  static void store(float* to, Vec v) { _mm256_storeu_ps(to, v); }
  static Vec broadcast(float value) { return _mm256_set1_ps(value); }
  static Vec add(Vec a, Vec b) { return _mm256_add_ps(a, b); }
  static Vec sub(Vec a, Vec b) { return _mm256_sub_ps(a, b); }
  static Vec mul(Vec a, Vec b) { return _mm256_mul_ps(a, b); }
  static Vec div(Vec a, Vec b) { return _mm256_div_ps(a, b); }
  static Vec sqrt(Vec v) { return _mm256_sqrt_ps(v); }

  static Mask noLanes() { return _mm256_setzero_ps(); }
  // The ordered comparisons are false in a lane where either operand is NaN.
  static Mask lessOrEqual(Vec a, Vec b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static Mask less(Vec a, Vec b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static Mask both(Mask a, Mask b) { return _mm256_and_ps(a, b); }
  static Mask either(Mask a, Mask b) { return _mm256_or_ps(a, b); }
  // The intrinsic inverts its first operand, so b goes first to give a and not b.
  static Mask without(Mask a, Mask b) { return _mm256_andnot_ps(b, a); }
  static bool none(Mask m) { return _mm256_movemask_ps(m) == 0; }
  static bool any(Mask m) { return _mm256_movemask_ps(m) != 0; }
  static bool all(Mask m) { return _mm256_movemask_ps(m) == kAllLanes; }
  // The blend takes its second operand where the mask is set, hence b before a: true lanes get a.
  static Vec select(Mask m, Vec a, Vec b) { return _mm256_blendv_ps(b, a, m); }
  static Count noCount() { return _mm256_setzero_si256(); }
  // A true lane is all ones, -1 as an integer.
  static Count countIf(Count c, Mask m) { return _mm256_sub_epi32(c, _mm256_castps_si256(m)); }
  static Count countAll(Count c, int n) { return _mm256_add_epi32(c, _mm256_set1_epi32(n)); }
  // The conversion to float is exact for counts up to 2^24.
  static void storeCount(float* to, Count c) { _mm256_storeu_ps(to, _mm256_cvtepi32_ps(c)); }
  static void storeMask(unsigned char* to, Mask m) {
    const int bits = _mm256_movemask_ps(m);
    // Bit i of the movemask result is lane i's sign bit, so bits of 5 store 1, 0, 1 and then five
    // zeros.
    for (std::size_t i = 0; i < kLanes; ++i) to[i] = static_cast<unsigned char>((bits >> i) & 1);
  }
};

}  // namespace

}  // namespace kartovan
