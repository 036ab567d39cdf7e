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

struct Avx512Ops {
  // The zero-masked form, without the undefined source GCC 12 warns about.
  static HeldOutVec sqrt(HeldOutVec v) {
    return reinterpret_cast<HeldOutVec>(_mm512_maskz_sqrt_ps(0xFFFF, reinterpret_cast<__m512>(v)));
  }
  static bool any(HeldOutMask m) {
    const auto bits = reinterpret_cast<__m512i>(m);
    return _mm512_test_epi32_mask(bits, bits) != 0;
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
