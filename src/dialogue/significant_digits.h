// Rounding of a real's exact decimal value to a number of significant
// digits: the digit after the last kept one decides (5 to 9 round up) and
// the carry runs through nines. Shared by the free format and the picture
// field.
#pragma once

#include <string>

namespace kartovan {

struct SignificantDigits {
  std::string digits;  // exactly `count` digits, the first nonzero
  int exponent = 0;    // magnitude = 0.d1d2d3... x 10^exponent
};

// Longest digit count the rounding accepts; enough for every digit of a
// float's exact decimal value.
inline constexpr int kMaxSignificantDigits = 120;

// `magnitude` must be finite and greater than zero; `count` from 1 to
// kMaxSignificantDigits.
SignificantDigits roundToSignificantDigits(float magnitude, int count);

// The same rounding into `digits` (room for `count` characters, no
// terminator); returns the exponent. The allocation-free form for writers.
int roundToSignificantDigits(float magnitude, int count, char* digits);

// The same result computed from the full exact decimal expansion every
// time; slow, and the reference the fast computation is checked against.
int roundToSignificantDigitsExactly(float magnitude, int count, char* digits);

}  // namespace kartovan
