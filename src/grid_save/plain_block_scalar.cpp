// The plain block kernel in portable code: a byte at a time.
#include <cstddef>
#include <cstdint>

#include "grid_save/plain_block.h"
#include "grid_save/plain_block_kernel.h"

namespace kartovan {

namespace {

struct ScalarBlock {
  [[gnu::always_inline]] static BlockClasses classify(const char* bytes) {
    BlockClasses c{};
    for (unsigned i = 0; i < kPlainBlockWindow; ++i) {
      // The one must be 64 bits wide, since i reaches 63.
      const std::uint64_t bit = std::uint64_t{1} << i;
      const char b = bytes[i];
      if (b == '\r') c.cr |= bit;
      if (b == '\n') c.lf |= bit;
      if (b == ',') c.comma |= bit;
      // These 13 characters are consecutive codes, 45 to 57, with the comma just below at 44.
      // Bytes from 0x80 up fail one bound or the other, whether char is signed or not.
      if (b >= '-' && b <= '9') c.realChar |= bit;
    }
    return c;
  }
};

}  // namespace

std::size_t recognizePlainBlockScalar(const char* bytes, std::size_t limit, std::size_t& length) {
  return recognizePlainBlockWith<ScalarBlock>(bytes, limit, length);
}

}  // namespace kartovan
