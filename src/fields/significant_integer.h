// Rounding of a float to significant digits by integer arithmetic alone:
// exact over the magnitudes the grid-save writer meets most, inline so
// that the writer's formatting keeps its results in registers.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kartovan {

namespace significant_integer {

// Digit counts the integer rounding takes.
inline constexpr int kMaxCount = 15;

// 5^0 to 5^27: with a float's 24-bit mantissa the products stay below 2^87.
inline constexpr auto kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();
inline constexpr int kMaxPowerOfFive = static_cast<int>(kPowersOfFive.size()) - 1;

__extension__ using Unsigned128 = unsigned __int128;

inline constexpr auto kIntegerPowersOfTen = [] {
  std::array<std::uint64_t, kMaxCount + 2> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// floor(log10(2^e)) for |e| up to 2620.
inline int floorLog10OfPowerOfTwo(int e) { return (e * 78913) >> 18; }

}  // namespace significant_integer

// The magnitude is M x 2^E with an integer M below 2^24, so M x 10^k =
// (M x 5^k) x 2^(E+k) is an integer shifted: for 0 <= k <= 27 the product
// is exact in 128 bits, and the bits shifted out give the fraction exactly.
// The digits are floor(x + 1/2) of x = magnitude x 10^k, the next digit
// deciding as in the exact expansion. Outside that k (magnitudes from
// about 10^count on, and below about 10^(count-28)) it declines.
inline bool roundToSignificantIntegerExactly(float magnitude, int count, std::uint64_t& number, int& exponent) {
  if (count > significant_integer::kMaxCount) return false;
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t biased = bits >> 23;
  if (biased == 0) return false;  // subnormal: far below the table's reach
  const std::uint64_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
  const int binaryExponent = static_cast<int>(biased) - 150;  // magnitude = mantissa x 2^binaryExponent
  // floor(log10(magnitude)) is this estimate or one more.
  int decimal = significant_integer::floorLog10OfPowerOfTwo(binaryExponent + 23);
  const int power = count - 1 - decimal;
  if (power < 0 || power > significant_integer::kMaxPowerOfFive) return false;

  const significant_integer::Unsigned128 product = static_cast<significant_integer::Unsigned128>(mantissa) * significant_integer::kPowersOfFive[power];
  const int shift = binaryExponent + power;  // x = product x 2^shift
  std::uint64_t whole = 0;
  bool half = false;  // the fraction of x is at least one half
  if (shift >= 0) {
    whole = static_cast<std::uint64_t>(product << shift);  // x < 10^(count+1): 64 bits hold it
  } else {
    const significant_integer::Unsigned128 halves = product >> (-shift - 1);  // floor(2x)
    whole = static_cast<std::uint64_t>(halves >> 1);
    half = (halves & 1) != 0;
  }
  const std::uint64_t limit = significant_integer::kIntegerPowersOfTen[count];
  if (whole >= limit) {
    // The estimate was one low: x has count + 1 digits, and
    // floor(x/10 + 1/2) = floor((floor(x) + 5) / 10).
    ++decimal;
    whole = (whole + 5) / 10;
    half = false;
  }
  number = whole + (half ? 1 : 0);
  if (number >= limit) {  // the carry ran through all nines
    number = limit / 10;
    ++decimal;
  }
  exponent = decimal + 1;
  return true;
}


}  // namespace kartovan
