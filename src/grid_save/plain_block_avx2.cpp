// The plain block kernel on AVX2: two loads a window. Built for that
// instruction set alone and run only where the processor has it.
#if defined(__x86_64__)

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "grid_save/plain_block_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// After the target region opens, so that the tests are compiled for AVX2
// with the classification.
#include "grid_save/plain_block.h"

namespace kartovan {

namespace {

struct Avx2Block {
  [[gnu::always_inline]] static BlockClasses classify(const char* bytes) {
    BlockClasses classes{};
    for (int half = 0; half < 2; ++half) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * half));
      const auto bits = [](__m256i m) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(m)));
      };
      const __m256i offset = _mm256_sub_epi8(v, _mm256_set1_epi8('-'));
      const __m256i realChar = _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8('9' - '-')), offset);
      const int shift = 32 * half;
      classes.cr |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))) << shift;
      classes.lf |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))) << shift;
      classes.comma |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(','))) << shift;
      classes.realChar |= bits(realChar) << shift;
    }
    return classes;
  }
};

}  // namespace

std::size_t recognizePlainBlockAvx2(const char* bytes, std::size_t limit, std::size_t& length) {
  return recognizePlainBlockWith<Avx2Block>(bytes, limit, length);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
