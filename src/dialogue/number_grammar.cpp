#include "dialogue/number_grammar.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dialogue/program_error.h"

namespace kartovan {

namespace {

// Significant digits kept for the conversion. Every midpoint between two
// floats has fewer exact decimal digits than this, so the kept digits plus
// one sticky digit for the dropped ones round exactly as the full string.
constexpr int kKeptDigits = 120;
// Exponents are clamped here: far beyond any float, and beyond any count of
// leading zeros a field can hold, so "0.000...1E+n" still reads right.
constexpr long long kExponentClamp = 1000000000000000;
// Powers of ten that single precision holds exactly.
constexpr float kExactFloatPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr int kMaxExactFloatPower = 10;
constexpr std::uint32_t kLargest16Bit = 0xFFFF;

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

int hexDigitValue(int c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks the text, skipping blanks, tabs and line feeds wherever they stand.
class Cursor {
 public:
  static constexpr int kNone = -1;

  explicit Cursor(std::string_view text) : text_(text) {}

  // The next character that counts, kNone at the end of the text.
  int peek() {
    while (at_ < text_.size() && isSkipped(text_[at_])) ++at_;
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : kNone;
  }
  void take() { ++at_; }
  // The index of the first character that does not continue the number;
  // skipped characters in front of it count as read.
  std::size_t stop() {
    peek();
    return at_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The significant digits of a decimal number; its value is
// digits x 10^shift.
struct DecimalDigits {
  char digits[kKeptDigits + 1];
  int count = 0;
  bool droppedNonzero = false;
  long long shift = 0;

  void add(int digit, bool afterPoint) {
    if (count == 0 && digit == '0') {  // a leading zero only moves the point
      if (afterPoint) --shift;
      return;
    }
    if (count < kKeptDigits) {
      digits[count++] = static_cast<char>(digit);
      if (afterPoint) --shift;
      return;
    }
    if (digit != '0') droppedNonzero = true;
    if (!afterPoint) ++shift;
  }
};

// digits x 10^exponent rounded to a float; `overflow` when it reaches 2^127.
Real toReal(DecimalDigits& number, long long exponent, bool& overflow) {
  if (number.count == 0) return 0;
  long long power = number.shift + exponent;

  // Up to 7 digits and a small power: one correctly rounded float operation.
  if (number.count <= 7 && power >= -kMaxExactFloatPower && power <= kMaxExactFloatPower) {
    std::int32_t integer = 0;  // below 10^7, exact in a float
    for (int i = 0; i < number.count; ++i) integer = integer * 10 + (number.digits[i] - '0');
    const auto value = static_cast<float>(integer);
    return power >= 0 ? value * kExactFloatPowers[power] : value / kExactFloatPowers[-power];
  }

  // The value lies in [10^(count-1+power), 10^(count+power)).
  if (number.count - 1 + power >= 39) {
    overflow = true;
    return 0;
  }
  if (number.count + power <= -38) return 0;  // below the smallest normal float

  if (number.droppedNonzero) {
    number.digits[number.count++] = '1';
    --power;
  }
  // Digits and an exponent, without a decimal point, read the same in every locale.
  char text[kKeptDigits + 24];
  std::snprintf(text, sizeof text, "%.*se%lld", number.count, number.digits, power);
  const float value = std::strtof(text, nullptr);
  if (!(value < kRealOverflowMagnitude)) {
    overflow = true;
    return 0;
  }
  if (value < FLT_MIN) return 0;
  return value;
}

// The "&H" (hexadecimal) and "&O" or "&" (octal) forms, after the "&".
ScannedNumber scanRadixForm(Cursor& in) {
  int radix = 8;
  const int mark = in.peek();
  if (mark == 'H' || mark == 'h') {
    radix = 16;
    in.take();
  } else if (mark == 'O' || mark == 'o') {
    in.take();
  }
  ScannedNumber result;
  std::uint32_t value = 0;
  for (;;) {
    const int digit = hexDigitValue(in.peek());
    if (digit < 0 || digit >= radix) break;
    in.take();
    if (value <= kLargest16Bit) value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
  }
  result.end = in.stop();
  if (value > kLargest16Bit) {
    result.overflow = true;
    return result;
  }
  result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return result;
}

}  // namespace

ScannedNumber scanNumber(std::string_view text) {
  Cursor in(text);
  if (in.peek() == '&') {
    in.take();
    return scanRadixForm(in);
  }

  ScannedNumber result;
  bool negative = false;
  if (const int sign = in.peek(); sign == '+' || sign == '-') {
    negative = sign == '-';
    in.take();
  }

  DecimalDigits number;
  bool sawDigit = false;
  bool sawPoint = false;
  for (;;) {
    const int c = in.peek();
    if (isDigit(c)) {
      number.add(c, sawPoint);
      sawDigit = true;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
    in.take();
  }
  if (!sawDigit) {
    result.end = in.stop();
    return result;
  }

  long long exponent = 0;
  const int next = in.peek();
  if (next == 'E' || next == 'e' || next == 'D' || next == 'd') {
    in.take();
    bool negativeExponent = false;
    if (const int sign = in.peek(); sign == '+' || sign == '-') {
      negativeExponent = sign == '-';
      in.take();
    }
    for (int c = in.peek(); isDigit(c); c = in.peek()) {
      if (exponent < kExponentClamp) exponent = exponent * 10 + (c - '0');
      in.take();
    }
    if (negativeExponent) exponent = -exponent;
  } else if (next == '%' || next == '!' || next == '#') {
    in.take();
  }

  result.end = in.stop();
  const Real magnitude = toReal(number, exponent, result.overflow);
  result.value = negative && magnitude != 0 ? -magnitude : magnitude;
  return result;
}

Real parseNumber(std::string_view text) {
  const ScannedNumber number = scanNumber(text);
  if (number.overflow) throw ProgramError(error_code::kOverflow);
  return number.value;
}

}  // namespace kartovan
