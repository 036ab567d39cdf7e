// The plain form of a control point line: three reals, each an optional
// "-" and digits with at most one point (at least one digit, at most 12
// bytes), separated by one blank or one comma, then a carriage return and
// a line feed, or a line feed alone; nothing else. Read as three numeric
// fields, such a line gives the values below and passes the whole line;
// recognizing it at once spares the byte-by-byte rules every other form
// needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/field_reader.h"
#include "fields/real.h"

namespace kartovan {

// Bytes that must be readable from the start of a line: the longest plain
// point line (3 x 12 + 2 + 2 bytes) and some.
inline constexpr std::size_t kPlainPointWindow = 48;

struct PlainPoint {
  std::uint8_t length = 0;  // up to and including the line feed; 0 when the bytes are no plain point line
  Real values[3] = {};
};

// The plain point line at the start of `bytes`, of which kPlainPointWindow
// are readable (bytes past the end of a file given as 0).
PlainPoint recognizePlainPoint(const char* bytes);

// Reads a plain point line at the reader's position, with the values three
// calls of readNumericField would give; false, with nothing read, when the
// bytes there are in any other form (the caller then reads the fields).
bool readPlainPoint(FieldReader& reader, Real (&values)[3]);

}  // namespace kartovan
