// The lane kernel on SSE2: four nodes per vector, the baseline of every
// x86-64 processor.
#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstddef>

#include "gridding/lane_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

namespace kartovan {

namespace {

// A mask is a float vector whose lanes are all ones or all zeros, as the SSE comparisons produce
// them. The bitwise mask operations, select and countIf depend on that; a partly set lane would
// blend bits of two values.
struct Sse2Lanes {
  using Vec = __m128;
  using Mask = __m128;
  using Count = __m128i;  // per lane, 32-bit
  static constexpr std::size_t kLanes = 4;
  static constexpr bool kFusedQuotient = false;
  static constexpr int kAllLanes = 0xF;

  // The unaligned load and store let the body step through the node and sum arrays without any
  // alignment requirement.
  static Vec load(const float* from) { return _mm_loadu_ps(from); }
  static void store(float* to, Vec v) { _mm_storeu_ps(to, v); }
  static Vec broadcast(float value) { return _mm_set1_ps(value); }
  static Vec add(Vec a, Vec b) { return _mm_add_ps(a, b); }
  static Vec sub(Vec a, Vec b) { return _mm_sub_ps(a, b); }
  static Vec mul(Vec a, Vec b) { return _mm_mul_ps(a, b); }
  static Vec div(Vec a, Vec b) { return _mm_div_ps(a, b); }
  static Vec sqrt(Vec v) { return _mm_sqrt_ps(v); }

  static Mask noLanes() { return _mm_setzero_ps(); }
  static Mask lessOrEqual(Vec a, Vec b) { return _mm_cmple_ps(a, b); }
  static Mask less(Vec a, Vec b) { return _mm_cmplt_ps(a, b); }
  static Mask both(Mask a, Mask b) { return _mm_and_ps(a, b); }
  static Mask either(Mask a, Mask b) { return _mm_or_ps(a, b); }
  // The intrinsic complements its first operand, so b goes first to give a and not b.
  static Mask without(Mask a, Mask b) { return _mm_andnot_ps(b, a); }
  static bool none(Mask m) { return _mm_movemask_ps(m) == 0; }
  static bool any(Mask m) { return _mm_movemask_ps(m) != 0; }
  // The movemask gathers one sign bit per lane, so lanes 0, 1 and 3 give 11, not 15, and the block
  // goes on.
  static bool all(Mask m) { return _mm_movemask_ps(m) == kAllLanes; }
  static Vec select(Mask m, Vec a, Vec b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
  static Count noCount() { return _mm_setzero_si128(); }
  // A true lane is all ones, -1 as an integer.
  static Count countIf(Count c, Mask m) { return _mm_sub_epi32(c, _mm_castps_si128(m)); }
  static Count countAll(Count c, int n) { return _mm_add_epi32(c, _mm_set1_epi32(n)); }
  static void storeCount(float* to, Count c) { _mm_storeu_ps(to, _mm_cvtepi32_ps(c)); }
  static void storeMask(unsigned char* to, Mask m) {
    const int bits = _mm_movemask_ps(m);
    // Lane 0 is the lowest bit: bits of 5 store 1, 0, 1, 0, one byte per node.
    for (std::size_t i = 0; i < kLanes; ++i) to[i] = static_cast<unsigned char>((bits >> i) & 1);
  }
};

}  // namespace

}  // namespace kartovan

#include "gridding/lane_kernel_body.h"

namespace kartovan {

// The node count must be a multiple of eight, because each block loads and stores two vectors of
// four.
void sumLanesSse2(const LaneRowPoints& points, const Real* nodeX, std::size_t nodes, LaneSums sums) {
  sumLaneRow<Sse2Lanes>(points, nodeX, nodes, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
