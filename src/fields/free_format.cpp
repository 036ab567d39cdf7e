#include "fields/free_format.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fields/significant_digits.h"
#include "fields/significant_integer.h"

namespace kartovan {

namespace {

constexpr int kRealDigits = 7;
// Positional notation holds at most this many digits in front of the
// point and this many places behind it.
constexpr int kMaxPositionalPlaces = 7;
// Longest text: "-", 7 digits, ".", "E", sign and two exponent digits;
// the room also takes the eight-byte copies of writeReal (at most 17
// bytes from the start).
constexpr std::size_t kTextRoom = kRecordNumberRoom;
static_assert(kTextRoom >= 17);

// Number of decimal digits of `magnitude`.
int digitCount(unsigned magnitude) {
  int count = 1;
  for (unsigned limit = 10; count < 10 && magnitude >= limit; limit *= 10) ++count;
  return count;
}

char* writeInteger(int value, char* out) {
  const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  if (value < 0) *out++ = '-';
  if (magnitude < 10) {  // the usual node counts: one or two digits
    *out = static_cast<char>('0' + magnitude);
    return out + 1;
  }
  if (magnitude < 100) {
    std::memcpy(out, digitPair(magnitude), 2);
    return out + 2;
  }
  if (magnitude >= 1000 && magnitude < 10000) {  // every point of a thousand in reach
    std::memcpy(out, digitPair(magnitude / 100), 2);
    std::memcpy(out + 2, digitPair(magnitude % 100), 2);
    return out + 4;
  }
  const int count = digitCount(magnitude);
  writeDigits(magnitude, count, out);
  return out + count;
}

// The seven digits D of a nonzero magnitude, rounded, with the position of
// the decimal point: the magnitude is 0.D x 10^point.
std::uint64_t roundedDigits(float magnitude, int& point) {
  std::uint64_t number = 0;
  if (roundToSignificantIntegerExactly(magnitude, kRealDigits, number, point)) return number;
  if (roundToSignificantIntegerByScaling(magnitude, kRealDigits, number, point)) return number;
  char digits[kRealDigits];
  point = roundToSignificantDigitsExactly(magnitude, kRealDigits, digits);
  for (const char digit : digits) number = number * 10 + static_cast<std::uint64_t>(digit - '0');
  return number;
}

// The characters of 0 to 99 as two bytes of a number, the first in the
// low byte.
constexpr std::array<std::uint16_t, 100> kPairBytes = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (unsigned n = 0; n < 100; ++n) pairs[n] = static_cast<std::uint16_t>(('0' + n / 10) | ('0' + n % 10) << 8);
  return pairs;
}();

// Stores eight characters held in a number, the first in the low byte.
void storeCharacters(char* out, std::uint64_t characters) {
  if constexpr (std::endian::native == std::endian::big) characters = __builtin_bswap64(characters);
  std::memcpy(out, &characters, 8);
}

constexpr std::uint64_t kEightZeros = 0x3030303030303030u;

// The seven digits of `number` (from 10^6 to 10^7 - 1) as characters in a
// number, the first in the low byte, the eighth byte 0. The digit pairs are
// found independently of each other.
std::uint64_t sevenDigits(std::uint32_t number) {
  const std::uint32_t high = number / 10000;  // the first three digits
  const std::uint32_t low = number % 10000;
  return ('0' + high / 100) | std::uint64_t{kPairBytes[high % 100]} << 8 | std::uint64_t{kPairBytes[low / 100]} << 24 |
         std::uint64_t{kPairBytes[low % 100]} << 40;
}

// How many of the seven digits stand before the trailing zeros (1 to 7):
// the last byte that is not '0', found on all eight at once (the first
// digit is never '0').
int significantCount(std::uint64_t digits) {
  const std::uint64_t notZero = (digits ^ kEightZeros) & 0x00FFFFFFFFFFFFFFu;
  return static_cast<int>((63 - std::countl_zero(notZero)) / 8) + 1;
}

// The text of a real without the blank of the sign position. The pieces
// are stored eight characters at a time from registers; the characters
// beyond a piece land inside `out`'s room and are overwritten or left past
// the end.
char* writeReal(Real value, char* out) {
  if (value == 0) {
    *out++ = '0';
    return out;
  }
  if (value < 0) *out++ = '-';

  int point = 0;
  const std::uint64_t digits = sevenDigits(static_cast<std::uint32_t>(roundedDigits(std::fabs(value), point)));
  const int count = significantCount(digits);
  const int lastPlace = point - count;  // the power of ten of the last digit

  if (lastPlace >= -kMaxPositionalPlaces && point <= kMaxPositionalPlaces) {
    if (point >= count) {  // the digits and zeros up to the point: all among the seven
      storeCharacters(out, digits);
      return out + point;
    }
    if (point > 0) {
      storeCharacters(out, digits);
      out[point] = '.';
      storeCharacters(out + point + 1, digits >> (8 * point));
      return out + count + 1;
    }
    *out = '.';
    storeCharacters(out + 1, kEightZeros);
    storeCharacters(out + 1 - point, digits);
    return out + 1 - point + count;
  }

  *out++ = static_cast<char>(digits & 0xFF);
  if (count > 1) {
    *out++ = '.';
    storeCharacters(out, digits >> 8);
    out += count - 1;
  }
  // A float's decimal exponent lies between -45 and 38: two digits hold it.
  const int exponent = point - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  writeDigits(static_cast<std::uint64_t>(magnitude), 2, out);
  return out + 2;
}

// Prefixes the sign blank unless the text begins with "-".
std::string withSignPosition(const char* text, const char* end) {
  if (*text == '-') return std::string(text, end);
  std::string result(1, ' ');
  result.append(text, end);
  return result;
}

}  // namespace

std::string formatFree(Real value) {
  char text[kTextRoom];
  return withSignPosition(text, writeReal(value, text));
}

std::string formatFree(Integer value) {
  char text[kTextRoom];
  return withSignPosition(text, writeInteger(value, text));
}

std::string formatRecordNumber(Real value) {
  char text[kTextRoom];
  return std::string(text, writeReal(value, text));
}

std::string formatRecordNumber(Integer value) {
  char text[kTextRoom];
  return std::string(text, writeInteger(value, text));
}

void appendRecordNumber(std::string& out, Real value) {
  char text[kTextRoom];
  out.append(text, writeReal(value, text));
}

void appendRecordNumber(std::string& out, Integer value) {
  char text[kTextRoom];
  out.append(text, writeInteger(value, text));
}

char* putRecordNumber(char* out, Real value) { return writeReal(value, out); }

char* putRecordNumber(char* out, Integer value) { return writeInteger(value, out); }

}  // namespace kartovan
