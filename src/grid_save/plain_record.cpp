#include "grid_save/plain_record.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fields/number_grammar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kartovan {

namespace {

// The longest plain record.
constexpr unsigned kLongestPlainRecord = 16;
// The largest exponent digits, with the digits in front of the point, that
// keep a magnitude below 10^38.
constexpr unsigned kLargestPowerOfTen = 38;
// Without an exponent a real of this many characters stays below 10^12.
constexpr unsigned kLongestPlainReal = 12;
constexpr unsigned kLongestPlainInteger = 4;

// One bit per byte of the window: where the byte equals one of the
// classes below.
struct ByteClasses {
  unsigned cr, lf, comma, digit, point, minus, plus, exponent;
};

#if defined(__SSE2__)
ByteClasses classify(const char* bytes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto equal = [&](char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
  };
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const auto digit = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset)));
  return ByteClasses{equal('\r'), equal('\n'), equal(','), digit, equal('.'), equal('-'), equal('+'), equal('E')};
}
#else
ByteClasses classify(const char* bytes) {
  ByteClasses c{};
  for (unsigned i = 0; i < kLongestPlainRecord; ++i) {
    const unsigned bit = 1u << i;
    switch (bytes[i]) {
      case '\r': c.cr |= bit; break;
      case '\n': c.lf |= bit; break;
      case ',': c.comma |= bit; break;
      case '.': c.point |= bit; break;
      case '-': c.minus |= bit; break;
      case '+': c.plus |= bit; break;
      case 'E': c.exponent |= bit; break;
      default:
        if (bytes[i] >= '0' && bytes[i] <= '9') c.digit |= bit;
    }
  }
  return c;
}
#endif

bool atMostOne(unsigned bits) { return (bits & (bits - 1)) == 0; }
unsigned below(unsigned position) { return (1u << position) - 1; }
unsigned digitValue(const char* bytes, unsigned at) { return static_cast<unsigned>(bytes[at] - '0'); }

}  // namespace

PlainRecord recognizePlainRecord(const char* bytes) {
  const ByteClasses c = classify(bytes);
  if (c.cr == 0) return {};
  const auto end = static_cast<unsigned>(std::countr_zero(c.cr));
  if (end + 1 >= kLongestPlainRecord || ((c.lf >> (end + 1)) & 1) == 0) return {};
  const unsigned comma = c.comma & below(end);
  if (comma == 0 || !atMostOne(comma)) return {};
  const auto split = static_cast<unsigned>(std::countr_zero(comma));

  // The integer: 1 to 4 digits.
  const unsigned integerLength = end - split - 1;
  const unsigned integerBits = below(end) & ~below(split + 1);
  if (integerLength == 0 || integerLength > kLongestPlainInteger || (c.digit & integerBits) != integerBits) return {};

  // The real: [-]digits[.digits] then, optionally, E, a sign and two digits.
  const unsigned realBits = below(split);
  const unsigned exponentMark = c.exponent & realBits;
  if (!atMostOne(exponentMark)) return {};
  const unsigned mantissaEnd = exponentMark != 0 ? static_cast<unsigned>(std::countr_zero(exponentMark)) : split;
  const unsigned mantissa = below(mantissaEnd);
  const unsigned minus = c.minus & mantissa;
  const unsigned point = c.point & mantissa;
  if ((minus & ~1u) != 0 || !atMostOne(point) || (c.plus & mantissa) != 0) return {};
  if ((c.digit & mantissa) != (mantissa & ~minus & ~point) || (c.digit & mantissa) == 0) return {};
  if (exponentMark == 0) {
    if (split > kLongestPlainReal) return {};
  } else {
    // "E", a sign and exactly two digits end the real.
    const unsigned sign = mantissaEnd + 1;
    if (mantissaEnd + 4 != split || ((c.plus | c.minus) >> sign & 1) == 0 || ((c.digit >> (sign + 1)) & 3) != 3) {
      return {};
    }
    if (bytes[sign] == '+') {
      const unsigned whole = (point != 0 ? static_cast<unsigned>(std::countr_zero(point)) : mantissaEnd) - (minus & 1);
      const unsigned power = digitValue(bytes, sign + 1) * 10 + digitValue(bytes, sign + 2);
      if (whole + power > kLargestPowerOfTen) return {};
    }
  }
  const unsigned pointAt = point != 0 ? static_cast<unsigned>(std::countr_zero(point)) : mantissaEnd;
  return PlainRecord{static_cast<std::uint8_t>(end + 2), static_cast<std::uint8_t>(split),
                     static_cast<std::uint8_t>(pointAt), static_cast<std::uint8_t>(mantissaEnd)};
}

#if defined(__SSE2__)
namespace {

// The 16 bytes at `bytes` with each digit made '0'.
__m128i digitsAsZero(const char* bytes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  return _mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8('0')), _mm_andnot_si128(digit, v));
}

}  // namespace

PlainShape::PlainShape(const char* bytes, PlainRecord record) {
  if (record.length == 0 || record.mantissaEnd != record.comma) return;
  record_ = record;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pattern_), digitsAsZero(bytes));
}

bool PlainShape::matches(const char* bytes) const {
  if (record_.length == 0) return false;
  const __m128i pattern = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern_));
  const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digitsAsZero(bytes), pattern)));
  const unsigned record = (1u << record_.length) - 1;
  return (same & record) == record;
}
#else
PlainShape::PlainShape(const char*, PlainRecord) {}
bool PlainShape::matches(const char*) const { return false; }
#endif

namespace {

// The number that the `length` (0 to 8) digits at `digits` spell, read 8
// bytes at a time: the digits are moved to the end of the word, the bytes
// in front of them become zeros, and pairs, quads and octets of digits are
// combined by multiplications.
std::uint64_t digitsValue(const char* digits, std::size_t length) {
  if (length == 0) return 0;
  std::uint64_t word = 0;
  std::memcpy(&word, digits, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  word -= 0x3030303030303030u;
  word <<= 8 * (8 - length);
  word = (word * 10) + (word >> 8);
  word = (((word & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((word >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
         32;
  return word;
}

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
constexpr std::uint64_t kSmallDecimalLimit = 10000000;  // 10^kExactSmallDecimalDigits

}  // namespace

Real plainRecordReal(const char* bytes, PlainRecord record) {
  // The digits as the number grammar keeps them: leading zeros do not
  // count, so the number of significant digits is that of the integer the
  // digits spell; up to 7 of them and a power of ten within 10 make one
  // exact float operation, as there.
  const bool negative = bytes[0] == '-';
  const std::size_t first = negative ? 1 : 0;
  const std::size_t whole = record.point - first;
  const std::size_t fraction = record.mantissaEnd > record.point ? record.mantissaEnd - record.point - 1 : 0;
  if (whole <= 8 && fraction <= 8) {
    const std::uint64_t digits =
        digitsValue(bytes + first, whole) * kPowersOfTen[fraction] + digitsValue(bytes + record.point + 1, fraction);
    if (digits == 0) return 0;
    int power = -static_cast<int>(fraction);
    if (record.mantissaEnd < record.comma) {
      const int exponent = (bytes[record.mantissaEnd + 2] - '0') * 10 + (bytes[record.mantissaEnd + 3] - '0');
      power += bytes[record.mantissaEnd + 1] == '-' ? -exponent : exponent;
    }
    if (digits < kSmallDecimalLimit && power >= -kExactSmallDecimalPower && power <= kExactSmallDecimalPower) {
      const Real magnitude = exactSmallDecimal(static_cast<std::int32_t>(digits), power);
      return negative ? -magnitude : magnitude;
    }
  }
  return scanNumber(std::string_view(bytes, record.comma)).value;
}

Integer plainRecordInteger(const char* bytes, PlainRecord record) {
  return static_cast<Integer>(digitsValue(bytes + record.comma + 1, record.length - record.comma - 3));
}

}  // namespace kartovan
