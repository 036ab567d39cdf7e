// The number grammar shared by typed answers, file fields and parseNumber:
// blanks, tabs and line feeds skipped anywhere, a sign, digits with one
// point, an "E" or "D" exponent or one of the marks "%", "!", "#", or the
// "&H", "&O" and "&" forms as 16-bit two's complement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fields/real.h"

namespace kartovan {

struct ScannedNumber {
  Real value = 0;          // 0 when no digit was read
  std::size_t end = 0;     // index of the first character not consumed
  bool overflow = false;   // beyond the real range, or a hex/octal form over 16 bits
  bool digits = false;     // a digit was read: the text begins with a number
};

// Reads a number one character at a time, in bounded memory however long
// the text is.
class NumberScanner {
 public:
  // False when `c` cannot continue the number: the number ended before it,
  // and every later character is refused too. Blanks, tabs and line feeds
  // are taken wherever they stand until then.
  bool take(char c);
  // The number read so far; `end` is left 0.
  ScannedNumber result() const;

  // The significant digits of a decimal number; its value is
  // digits x 10^shift.
  struct Digits {
    // Every midpoint between two floats has fewer exact decimal digits than
    // this, so the kept digits plus one sticky digit for the dropped ones
    // round exactly as the full string.
    static constexpr int kKept = 120;
    char digits[kKept];
    int count = 0;
    bool droppedNonzero = false;
    long long shift = 0;

    void add(int digit, bool afterPoint);
  };

 private:
  enum class State { kStart, kMantissa, kExponentSign, kExponentDigits, kMarked, kRadixMark, kRadixDigits, kStopped };

  State state_ = State::kStart;
  bool negative_ = false;
  bool sawPoint_ = false;
  bool sawDigit_ = false;
  Digits digits_;
  bool negativeExponent_ = false;
  long long exponent_ = 0;
  bool radixForm_ = false;
  int radix_ = 8;
  std::uint32_t radixValue_ = 0;
};

// Up to this many significant digits (an integer below 10^7, exact in a
// float) times a power of ten within this range (also exact in a float):
// one correctly rounded float operation gives the value.
inline constexpr int kExactSmallDecimalDigits = 7;
inline constexpr int kExactSmallDecimalPower = 10;
inline constexpr float kExactFloatPowers[kExactSmallDecimalPower + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                                         1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
inline Real exactSmallDecimal(std::int32_t digits, int power) {
  const auto value = static_cast<float>(digits);
  return power >= 0 ? value * kExactFloatPowers[power] : value / kExactFloatPowers[-power];
}

// Reads one number from the start of `text` and stops at the first
// character that cannot continue it.
ScannedNumber scanNumber(std::string_view text);

// The leading number of `text`, 0 when it does not begin with one; error 6
// when the number is out of range.
Real parseNumber(std::string_view text);

}  // namespace kartovan
