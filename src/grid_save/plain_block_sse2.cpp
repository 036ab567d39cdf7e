// The plain block kernel on SSE2, the baseline of every x86-64 processor:
// four loads of 16 bytes a window.
#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "grid_save/plain_block_kernel.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

#include "grid_save/plain_block.h"

namespace kartovan {

namespace {

// The classes of 16 bytes, in the low 16 bits of each mask.
[[gnu::always_inline]] inline BlockClasses classifySixteen(const char* bytes) {
  // An unaligned load, because a record can start at any address.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto bits = [](__m128i m) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))); };
  // The subtraction wraps modulo 256, so '-' to '9' become 0 to 12 and every other byte becomes 13
  // or more.
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('-'));
  // SSE2 has no unsigned byte "less than", so the minimum with 12 stands in: it equals the offset
  // just when the offset is at most 12. '/' gives 2 and stays 2; ',' wraps to 255, is cut to 12
  // and differs.
  const __m128i realChar = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('9' - '-')), offset);
  return BlockClasses{bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))), bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                      bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))), bits(realChar)};
}

struct Sse2Block {
  [[gnu::always_inline]] static BlockClasses classify(const char* bytes) {
    const BlockClasses a = classifySixteen(bytes);
    const BlockClasses b = classifySixteen(bytes + 16);
    const BlockClasses c = classifySixteen(bytes + 32);
    const BlockClasses d = classifySixteen(bytes + 48);
    const auto join = [](std::uint64_t w, std::uint64_t x, std::uint64_t y, std::uint64_t z) {
      // Each mask has only its low 16 bits set, so the shifted parts cannot overlap: byte 35 of
      // the window is bit 3 of y and lands on bit 35.
      return w | (x << 16) | (y << 32) | (z << 48);
    };
    // The order must follow the fields of BlockClasses; all share one type, so a swap would still
    // compile.
    return BlockClasses{join(a.cr, b.cr, c.cr, d.cr), join(a.lf, b.lf, c.lf, d.lf),
                        join(a.comma, b.comma, c.comma, d.comma), join(a.realChar, b.realChar, c.realChar, d.realChar)};
  }
};

}  // namespace

std::size_t recognizePlainBlockSse2(const char* bytes, std::size_t limit, std::size_t& length) {
  return recognizePlainBlockWith<Sse2Block>(bytes, limit, length);
}

}  // namespace kartovan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
