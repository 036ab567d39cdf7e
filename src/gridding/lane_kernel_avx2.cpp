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

namespace kartovan {

namespace {

// A Mask shares the float register type: a true lane has all bits set and a false lane none, so
// bitwise operations combine masks and the sign bit alone tells a lane's state.
struct Avx2Lanes {
  using Vec = __m256;
  using Mask = __m256;
  using Count = __m256i;  // per lane, 32-bit
  // The body works on two vectors at a time, so a block is 16 nodes, which divides
  // kLaneBlockMultiple (32) as its static_assert demands.
  static constexpr std::size_t kLanes = 8;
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
  // An ordered comparison is false for NaN, which is how a lane whose node X was set to NaN drops
  // out of later points.
  static Mask lessOrEqual(Vec a, Vec b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static Mask less(Vec a, Vec b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static Mask both(Mask a, Mask b) { return _mm256_and_ps(a, b); }
  static Mask either(Mask a, Mask b) { return _mm256_or_ps(a, b); }
  // The intrinsic inverts its first operand, so b goes first to give "a and not b".
  static Mask without(Mask a, Mask b) { return _mm256_andnot_ps(b, a); }
  static bool none(Mask m) { return _mm256_movemask_ps(m) == 0; }
  static bool any(Mask m) { return _mm256_movemask_ps(m) != 0; }
  static bool all(Mask m) { return _mm256_movemask_ps(m) == kAllLanes; }
  // blendv takes its second operand where the mask's sign bit is set, hence b before a.
  static Vec select(Mask m, Vec a, Vec b) { return _mm256_blendv_ps(b, a, m); }
  static Count noCount() { return _mm256_setzero_si256(); }
  // A true lane is all ones, -1 as an integer.
  static Count countIf(Count c, Mask m) { return _mm256_sub_epi32(c, _mm256_castps_si256(m)); }
  static void storeCount(float* to, Count c) { _mm256_storeu_ps(to, _mm256_cvtepi32_ps(c)); }
  static void storeMask(unsigned char* to, Mask m) {
    // Lane 0 lands in bit 0: with lanes 0 and 3 true, bits is 9 and the bytes come out as 1, 0, 0,
    // 1, 0, 0, 0, 0.
    const int bits = _mm256_movemask_ps(m);
    for (std::size_t i = 0; i < kLanes; ++i) to[i] = static_cast<unsigned char>((bits >> i) & 1);
  }
};

}  // namespace

}  // namespace kartovan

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
