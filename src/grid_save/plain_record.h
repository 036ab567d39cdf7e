// The plain form in which the grid-save writer puts a record of a real and
// an integer: the real (an optional "-", digits with at most one point, an
// optional exponent "E+dd" or "E-dd"), a comma, the integer (1 to 4
// digits), a carriage return and a line feed, nothing else. Read as two
// numeric fields, such a record gives the values below and never an error;
// recognizing it from a few bytes lets a reader pass over it, or read it,
// without the byte-by-byte rules that every other form needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fields/real.h"

namespace kartovan {

// Bytes that must be readable from the start of a record: the longest
// plain record (16 bytes) and room for reading its digits 8 at a time.
inline constexpr std::size_t kPlainRecordWindow = 24;

// Positions within the record, which is at most 16 bytes long: small
// enough to be returned in a register.
struct PlainRecord {
  std::uint8_t length = 0;       // up to and including the line feed; 0 when the bytes are no plain record
  std::uint8_t comma = 0;        // where the comma stands: the real's text is the bytes before it
  std::uint8_t point = 0;        // where the real's point stands, or its mantissa's end when it has none
  std::uint8_t mantissaEnd = 0;  // where the real's exponent begins, or the comma
};

// The plain record at the start of `bytes`, of which kPlainRecordWindow are
// readable (bytes past the end of a file given as 0, which no plain record
// holds). The real's magnitude is below 10^38, inside the real range.
PlainRecord recognizePlainRecord(const char* bytes);

// The byte classes of a plain record without an exponent, which alone make
// such a record plain: a record with the same digits-or-not pattern and
// the same other bytes at the same places is plain too, with the same
// positions, whatever its digits. Lets a run of records of one shape be
// recognized without looking at each record's form again.
class PlainShape {
 public:
  PlainShape() = default;
  // The shape of the plain record at `bytes`; none (matching nothing) for
  // a record with an exponent, whose plainness depends on its digits.
  PlainShape(const char* bytes, PlainRecord record);
  // Whether the record at `bytes` (kPlainRecordWindow readable) has this
  // shape; then it is plain with record().
  bool matches(const char* bytes) const;
  PlainRecord record() const { return record_; }

 private:
  PlainRecord record_;
  char pattern_[16] = {};  // each digit as '0', every other byte itself
};

// The record's real, as a numeric field of those bytes gives it.
Real plainRecordReal(const char* bytes, PlainRecord record);
// The record's integer.
Integer plainRecordInteger(const char* bytes, PlainRecord record);

}  // namespace kartovan
