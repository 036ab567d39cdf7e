// The plain form of a control point line: three reals, each an optional
// "-" and digits with at most one point (at least one digit, at most 12
// bytes), separated by one blank or one comma, then a carriage return and
// a line feed, or a line feed alone; nothing else. Read as three numeric
// fields, such a line gives each real as plainRecordReal gives it, and
// passes the whole line; recognizing it at once spares the byte-by-byte
// rules every other form needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogue/plain_record.h"

namespace kartovan {

// Bytes that must be readable from the start of a line: the longest plain
// point line (3 x 12 + 2 + 2 bytes) and some.
inline constexpr std::size_t kPlainPointWindow = 48;

struct PlainPoint {
  std::uint8_t length = 0;  // up to and including the line feed; 0 when the bytes are no plain point line
  std::uint8_t starts[3] = {};
  PlainRecord reals[3];  // each real's positions from its start, its end as the "comma"
};

// The plain point line at the start of `bytes`, of which kPlainPointWindow
// are readable (bytes past the end of a file given as 0).
PlainPoint recognizePlainPoint(const char* bytes);

}  // namespace kartovan
