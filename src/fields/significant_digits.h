// Rounding of a real's exact decimal value to a number of significant
// digits: the digit after the last kept one decides (5 to 9 round up) and
// the carry runs through nines. Shared by the free format and the picture
// field.
#pragma once

#include <cstdint>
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

// The same rounding as the integer of the `count` digits (1 to 15), in
// [10^(count-1), 10^count). False, rarely, when only the exact expansion
// can decide; the forms above then fall back to it.
bool roundToSignificantInteger(float magnitude, int count, std::uint64_t& number, int& exponent);
// Its two ways, tried in this order: by integers
// (roundToSignificantIntegerExactly, fields/significant_integer.h), then by
// scaling in double precision: any magnitude, false when the scaling error
// could move the rounding.
bool roundToSignificantIntegerByScaling(float magnitude, int count, std::uint64_t& number, int& exponent);
// "00" to "99", two characters each.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// The two digits of `number` (0 to 99), not terminated.
inline const char* digitPair(unsigned number) { return kDigitPairs + 2 * number; }
// Writes the `count` decimal digits of `number` (below 10^count; leading
// zeros written) at `digits`.
void writeDigits(std::uint64_t number, int count, char* digits);
// The same result computed from the full exact decimal expansion every
// time; slow, and the reference the fast computation is checked against.
int roundToSignificantDigitsExactly(float magnitude, int count, char* digits);

}  // namespace kartovan
