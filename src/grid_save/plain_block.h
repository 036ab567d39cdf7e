// The body of every plain block kernel (grid_save/plain_block_kernel.h):
// the bytes' classes as one bit per byte, and the tests on those bits,
// written once over the classification (Block::classify), which each
// instruction set supplies. A kernel's file includes this inside its
// target region.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "grid_save/plain_block_kernel.h"

namespace kartovan {

// One bit per byte of a 64-byte window: where it is a carriage return, a
// line feed, a comma, or one of "-./0123456789".
struct BlockClasses {
  std::uint64_t cr, lf, comma, realChar;
};

// Prefix parity: bit i is the XOR of bits 0 to i.
inline std::uint64_t prefixParity(std::uint64_t bits) {
  bits ^= bits << 1;
  bits ^= bits << 2;
  bits ^= bits << 4;
  bits ^= bits << 8;
  bits ^= bits << 16;
  bits ^= bits << 32;
  return bits;
}

// Bit i set where bits i to i + 3 are all set.
inline std::uint64_t runsOfFour(std::uint64_t bits) {
  bits &= bits >> 1;
  return bits & (bits >> 2);
}

// Bit i set where bits i to i + 15 are all set.
inline std::uint64_t runsOfSixteen(std::uint64_t bits) {
  bits = runsOfFour(bits);
  bits &= bits >> 4;
  return bits & (bits >> 8);
}

// The number of set bits, without the library call that std::popcount
// becomes where the processor's instruction is not assumed.
inline unsigned countBits(std::uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((bits * 0x0101010101010101u) >> 56);
}

template <class Block>
std::size_t recognizePlainBlockWith(const char* bytes, std::size_t limit, std::size_t& length) {
  const BlockClasses c = Block::classify(bytes);
  if (c.lf == 0) return 0;
  // The records that end within the window, up to and including the last line feed.
  const auto lastLineFeed = static_cast<unsigned>(63 - std::countl_zero(c.lf));
  const std::uint64_t records = ~std::uint64_t{0} >> (63 - lastLineFeed);
  const std::uint64_t lf = c.lf;
  const std::size_t count = countBits(lf);
  if (count > limit) return 0;
  const std::uint64_t cr = c.cr & records;
  const std::uint64_t comma = c.comma & records;

  // Every line: a real field, one comma, an integer field, CR LF. With
  // the separators toggling a parity that starts at 0 on the first line,
  // each comma must turn it to 1 and each line feed back to 0; the bytes
  // between a comma and its line feed are then the integer field and the CR
  // right before the line feed, the others the real fields.
  const std::uint64_t parity = prefixParity(comma | lf);
  if (((comma & ~parity) | (lf & parity)) != 0) return 0;
  if (cr != (lf >> 1)) return 0;
  const std::uint64_t integerBytes = parity & ~comma & ~cr;
  const std::uint64_t realBytes = ~parity & ~lf & records;
  const std::uint64_t lineStarts = ((lf << 1) | 1) & records;
  // Fields of "-", ".", "/" and digits read without an error (no exponent,
  // no other form): integers of 1 to 4 such bytes stay within 9999 in
  // magnitude, reals of 1 to 15 below 10^15.
  const std::uint64_t fieldBytes = integerBytes | realBytes;
  if ((fieldBytes & ~c.realChar) != 0 || (((comma << 1) & cr) | (lineStarts & comma)) != 0) return 0;
  if ((runsOfFour(integerBytes) & (integerBytes >> 4)) != 0 || runsOfSixteen(realBytes) != 0) return 0;
  length = lastLineFeed + 1;
  return count;
}

}  // namespace kartovan
