#include "fields/number_grammar.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fields/program_error.h"

namespace kartovan {

namespace {

// Exponents are clamped here: far beyond any float, and beyond any count of
// leading zeros a field can hold, so "0.000...1E+n" still reads right.
constexpr long long kExponentClamp = 1000000000000000;
// Powers of ten that single precision holds exactly.
constexpr std::uint32_t kLargest16Bit = 0xFFFF;

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

int hexDigitValue(int c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// digits x 10^exponent rounded to a float; `overflow` when it reaches 2^127.
Real toReal(const NumberScanner::Digits& number, long long exponent, bool& overflow) {
  if (number.count == 0) return 0;
  long long power = number.shift + exponent;

  if (number.count <= kExactSmallDecimalDigits && power >= -kExactSmallDecimalPower &&
      power <= kExactSmallDecimalPower) {
    std::int32_t integer = 0;
    for (int i = 0; i < number.count; ++i) integer = integer * 10 + (number.digits[i] - '0');
    return exactSmallDecimal(integer, static_cast<int>(power));
  }

  // The value lies in [10^(count-1+power), 10^(count+power)).
  if (number.count - 1 + power >= 39) {
    overflow = true;
    return 0;
  }
  if (number.count + power <= -38) return 0;  // below the smallest normal float

  // A dropped nonzero digit stands behind the kept ones as a sticky 1.
  const bool sticky = number.droppedNonzero;
  if (sticky) --power;
  // Digits and an exponent, without a decimal point, read the same in every locale.
  char text[NumberScanner::Digits::kKept + 24];
  std::snprintf(text, sizeof text, "%.*s%se%lld", number.count, number.digits, sticky ? "1" : "", power);
  const float value = std::strtof(text, nullptr);
  if (!fitsRealRange(value)) {
    overflow = true;
    return 0;
  }
  if (value < FLT_MIN) return 0;
  return value;
}

}  // namespace

void NumberScanner::Digits::add(int digit, bool afterPoint) {
  if (count == 0 && digit == '0') {  // a leading zero only moves the point
    if (afterPoint) --shift;
    return;
  }
  if (count < kKept) {
    digits[count++] = static_cast<char>(digit);
    if (afterPoint) --shift;
    return;
  }
  if (digit != '0') droppedNonzero = true;
  if (!afterPoint) ++shift;
}

bool NumberScanner::take(char c) {
  const int ch = static_cast<unsigned char>(c);
  if (state_ == State::kMantissa && isDigit(ch)) {  // most characters of most numbers
    digits_.add(ch, sawPoint_);
    sawDigit_ = true;
    return true;
  }
  if (isSkipped(c)) return state_ != State::kStopped;
  switch (state_) {
    case State::kStart:
      if (ch == '&') {
        radixForm_ = true;
        state_ = State::kRadixMark;
        return true;
      }
      state_ = State::kMantissa;
      if (ch == '+' || ch == '-') {
        negative_ = ch == '-';
        return true;
      }
      return take(c);
    case State::kMantissa:
      if (isDigit(ch)) {
        digits_.add(ch, sawPoint_);
        sawDigit_ = true;
        return true;
      }
      if (ch == '.' && !sawPoint_) {
        sawPoint_ = true;
        return true;
      }
      if (sawDigit_ && (ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd')) {
        state_ = State::kExponentSign;
        return true;
      }
      if (sawDigit_ && (ch == '%' || ch == '!' || ch == '#')) {
        state_ = State::kMarked;  // a mark stands instead of an exponent and ends the number
        return true;
      }
      break;
    case State::kExponentSign:
      state_ = State::kExponentDigits;
      if (ch == '+' || ch == '-') {
        negativeExponent_ = ch == '-';
        return true;
      }
      return take(c);
    case State::kExponentDigits:
      if (isDigit(ch)) {
        if (exponent_ < kExponentClamp) exponent_ = exponent_ * 10 + (ch - '0');
        return true;
      }
      break;
    case State::kRadixMark:
      state_ = State::kRadixDigits;
      if (ch == 'H' || ch == 'h') {
        radix_ = 16;
        return true;
      }
      if (ch == 'O' || ch == 'o') return true;
      return take(c);
    case State::kRadixDigits: {
      const int digit = hexDigitValue(ch);
      if (digit >= 0 && digit < radix_) {
        sawDigit_ = true;
        if (radixValue_ <= kLargest16Bit) {
          radixValue_ = radixValue_ * static_cast<std::uint32_t>(radix_) + static_cast<std::uint32_t>(digit);
        }
        return true;
      }
      break;
    }
    case State::kMarked:
    case State::kStopped:
      break;
  }
  state_ = State::kStopped;
  return false;
}

ScannedNumber NumberScanner::result() const {
  ScannedNumber result;
  result.digits = sawDigit_;
  if (radixForm_) {
    if (radixValue_ > kLargest16Bit) {
      result.overflow = true;
    } else {
      result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(radixValue_));
    }
    return result;
  }
  if (!sawDigit_) return result;
  const Real magnitude = toReal(digits_, negativeExponent_ ? -exponent_ : exponent_, result.overflow);
  result.value = negative_ && magnitude != 0 ? -magnitude : magnitude;
  return result;
}

ScannedNumber scanNumber(std::string_view text) {
  NumberScanner scanner;
  std::size_t end = 0;
  while (end < text.size() && scanner.take(text[end])) ++end;
  ScannedNumber result = scanner.result();
  result.end = end;
  return result;
}

Real parseNumber(std::string_view text) {
  const ScannedNumber number = scanNumber(text);
  if (number.overflow) throw ProgramError(error_code::kOverflow);
  return number.value;
}

}  // namespace kartovan
