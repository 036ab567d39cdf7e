// The held-out kernel on AVX2: each vector of sixteen positions in two
// registers. Built for that instruction set alone (no FMA, which would
// change the rounding) and run only where the processor has it.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "gridding/held_out_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "gridding/held_out_kernel_body.h"

namespace kartovan {

namespace {

struct Avx2Ops : HeldOutVectorMasks {
  static HeldOutVec sqrt(HeldOutVec v) {
    __m256 half[2];
    std::memcpy(half, &v, sizeof v);
    half[0] = _mm256_sqrt_ps(half[0]);
    half[1] = _mm256_sqrt_ps(half[1]);
    std::memcpy(&v, half, sizeof v);
    return v;
  }
  static bool any(HeldOutMask m) {
    __m256i half[2];
    std::memcpy(half, &m, sizeof m);
    const __m256i either = _mm256_or_si256(half[0], half[1]);
    return _mm256_testz_si256(either, either) == 0;
  }
};

}  // namespace

void sumHeldOutLanesAvx2(const HeldOutKernelInput& input, const Real* positionX, const Real* positionY,
                         HeldOutLaneSums& sums) {
  sumHeldOut<Avx2Ops>(input, positionX, positionY, sums);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
