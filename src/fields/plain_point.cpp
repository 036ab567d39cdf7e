/*
 * Matches a whole line in one forward scan and takes it from the reader only once every field and
 * the line end have fitted. readPlainPoint looks at a window of bytes, recognizePlainPoint checks
 * the form field by field, and plainPointReal converts each accepted span. A zero length carries
 * any mismatch back, so the caller can start again from the same position.
 */
#include "fields/plain_point.h"

#include <cstdint>
#include <string_view>

#include "fields/number_grammar.h"

namespace kartovan {

namespace {

constexpr unsigned kLongestPlainPointReal = 12;
constexpr std::uint64_t kSmallDecimalLimit = 10000000;  // 10^kExactSmallDecimalDigits

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The real of `length` bytes at `bytes` with its point (or its end) at
// `pointAt`, as the number grammar reads it: up to 7 significant digits
// (leading zeros do not count) over a power of ten within 10 make one
// exact float operation there; anything else is scanned.
Real plainPointReal(const char* bytes, unsigned length, unsigned pointAt) {
  const bool negative = bytes[0] == '-';
  const unsigned first = negative ? 1 : 0;
  const unsigned fraction = length > pointAt ? length - pointAt - 1 : 0;
  // At most 8 digits on each side of the point keep the sum below 10^16, well inside 64 bits.
  // "-12.5" gives digits 125 and fraction 1, so 125 x 10^-1, then negated.
  if (pointAt - first <= 8 && fraction <= 8) {
    std::uint64_t digits = 0;
    for (unsigned i = first; i < length; ++i) {
      if (i != pointAt) digits = digits * 10 + static_cast<unsigned>(bytes[i] - '0');
    }
    // Returning before the sign is applied makes "-0" a positive zero.
    if (digits == 0) return 0;
    if (digits < kSmallDecimalLimit && fraction <= kExactSmallDecimalPower) {
      const Real magnitude = exactSmallDecimal(static_cast<std::int32_t>(digits), -static_cast<int>(fraction));
      return negative ? -magnitude : magnitude;
    }
  }
  return scanNumber(std::string_view(bytes, length)).value;
}

}  // namespace

PlainPoint recognizePlainPoint(const char* bytes) {
  PlainPoint point;
  unsigned at = 0;
  for (int field = 0; field < 3; ++field) {
    const unsigned start = at;
    if (bytes[at] == '-') ++at;
    unsigned digits = 0;
    unsigned pointAt = 0;
    bool sawPoint = false;
    for (;; ++at) {
      const char c = bytes[at];
      if (isDigit(c)) {
        ++digits;
      } else if (c == '.' && !sawPoint) {
        sawPoint = true;
        // Counted from the field's start, sign included, because plainPointReal receives the field
        // and not the line.
        pointAt = at - start;
      } else {
        break;
      }
    }
    const unsigned length = at - start;
    if (digits == 0 || length > kLongestPlainPointReal) return {};
    const char after = bytes[at];
    if (field < 2) {
      // Just one separator is passed: in "1  2 3" the second field starts on a blank, has no
      // digits and is refused.
      if (after != ' ' && after != ',') return {};
      ++at;
    } else if (after == '\r' && bytes[at + 1] == '\n') {
      at += 2;
    } else if (after == '\n') {
      at += 1;
    } else {
      return {};
    }
    point.values[field] = plainPointReal(bytes + start, length, sawPoint ? pointAt : length);
  }
  point.length = static_cast<std::uint8_t>(at);
  return point;
}

bool readPlainPoint(FieldReader& reader, Real (&values)[3]) {
  const std::string_view bytes = reader.look(kPlainPointWindow);
  if (bytes.empty()) return false;
  const PlainPoint point = recognizePlainPoint(bytes.data());
  if (point.length == 0) return false;
  // Copied only after a full match, so `values` stays untouched on false.
  for (int i = 0; i < 3; ++i) values[i] = point.values[i];
  reader.pass(point.length);
  return true;
}

}  // namespace kartovan
