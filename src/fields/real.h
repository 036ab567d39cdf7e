// Number kinds of the program: reals are single precision with a range of
// about +-1.701411E+38, integers are 16-bit signed. Results outside those
// ranges are error 6 (overflow); a division by zero is error 11. No infinity
// or NaN ever leaves these helpers.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>

namespace kartovan {

using Real = float;
using Integer = std::int16_t;

// Smallest magnitude that no longer fits the real range (2^127).
inline constexpr float kRealOverflowMagnitude = 0x1p127f;

// True when `value` lies within the real range (finite, magnitude below
// 2^127); an infinity or a NaN does not. Tested in the value's own type, as
// 2^127 is exact in both.
template <std::floating_point T>
bool fitsRealRange(T value) {
  return std::fabs(value) < static_cast<T>(kRealOverflowMagnitude);
}

// Returns `value` rounded to single precision; error 6 when it is out of range.
Real checkedReal(double value);

// Rounds halves away from zero (2.5 -> 3, -2.5 -> -3); error 6 outside -32768..32767.
Integer roundToInteger(double value);

// Rounds toward minus infinity, as a real.
Real floorReal(Real value);

}  // namespace kartovan
