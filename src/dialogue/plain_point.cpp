/*
 * Checks three reals in a single forward pass, noting where each starts, ends and has its point.
 * The first byte that breaks the form returns an empty PlainPoint, whose length 0 tells the caller
 * to read the line another way.
 */
#include "dialogue/plain_point.h"

namespace kartovan {

namespace {

constexpr unsigned kLongestPlainPointReal = 12;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
        pointAt = at - start;
      } else {
        break;
      }
    }
    const unsigned length = at - start;
    if (digits == 0 || length > kLongestPlainPointReal) return {};
    const char after = bytes[at];
    if (field < 2) {
      if (after != ' ' && after != ',') return {};
      ++at;
    } else if (after == '\r' && bytes[at + 1] == '\n') {
      at += 2;
    } else if (after == '\n') {
      at += 1;
    } else {
      return {};
    }
    // Positions count from the field's own start, sign included: "-12.5" has length 5 and point
    // position 3. Without a point the length stands in, so "1250" gives 4.
    const auto end = static_cast<std::uint8_t>(length);
    point.starts[field] = static_cast<std::uint8_t>(start);
    point.reals[field] = PlainRecord{end, end, static_cast<std::uint8_t>(sawPoint ? pointAt : length), end};
  }
  point.length = static_cast<std::uint8_t>(at);
  return point;
}

}  // namespace kartovan
